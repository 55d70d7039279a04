/*
 * Passes work to and from the windows' thread through two queues. Requests are appended under
 * fRequestsMutex and followed by Wake, and ApplyRequests later runs _Apply on each in order. Input
 * goes the other way: it gathers in fInput without a lock, being that thread's alone, until
 * DeliverInput hands it to the host.
 */
#include "QueuedDisplay.h"

#include <utility>

namespace BPrivate {

void QueuedDisplay::_Request(WindowRequest request) {
    {
        ShortLock guard(fRequestsMutex);
        fRequests.push_back(std::move(request));
    }
    // The request is queued before the wake, so the woken thread finds it, and the lock is already
    // let go.
    Wake();
}

void QueuedDisplay::Create(uint32 window, const WindowSpec& spec) {
    _Request({WindowRequest::kCreate, window, 0, 0, 0, spec});
}

void QueuedDisplay::Show(uint32 window, uint32 modalTo) {
    _Request({WindowRequest::kShow, window, modalTo, 0, 0, {}});
}

void QueuedDisplay::Hide(uint32 window) {
    _Request({WindowRequest::kHide, window, 0, 0, 0, {}});
}

void QueuedDisplay::Raise(uint32 window) {
    _Request({WindowRequest::kRaise, window, 0, 0, 0, {}});
}

void QueuedDisplay::SetTitle(uint32 window, const std::string& title) {
    WindowSpec spec;
    spec.title = title;
    _Request({WindowRequest::kTitle, window, 0, 0, 0, spec});
}

void QueuedDisplay::Move(uint32 window, int32 x, int32 y) {
    _Request({WindowRequest::kMove, window, 0, x, y, {}});
}

void QueuedDisplay::Destroy(uint32 window) {
    _Request({WindowRequest::kDestroy, window, 0, 0, 0, {}});
}

void QueuedDisplay::ApplyRequests() {
    std::vector<WindowRequest> requests;
    {
        ShortLock guard(fRequestsMutex);
        // A request made while these are applied lands in the emptied queue and waits for the next
        // call.
        requests.swap(fRequests);
    }
    for (WindowRequest& request : requests)
        _Apply(request);
}

void QueuedDisplay::QueueInput(uint32 window, const BMessage& message) {
    fInput.push_back({window, message, false, 0, 0});
}

void QueuedDisplay::QueueMoved(uint32 window, int32 x, int32 y) {
    fInput.push_back({window, BMessage(), true, x, y});
}

void QueuedDisplay::DeliverInput(DisplayHost& host) {
    std::vector<Delivery> deliveries;
    // The host may queue more input from inside the loop; that grows fInput, not the vector being
    // walked.
    deliveries.swap(fInput);
    for (Delivery& delivery : deliveries) {
        if (delivery.moved)
            host.Moved(delivery.window, delivery.x, delivery.y);
        else
            host.Deliver(delivery.window, delivery.message);
    }
}

} // namespace BPrivate
