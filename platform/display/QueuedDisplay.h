// A display whose native windows belong to one thread: the kit's calls about its windows,
// which come from any thread, are queued and applied there in the order they came, and the
// input that thread translates waits until no native call is under way before the kit
// routes it.
#ifndef QUEUED_DISPLAY_H
#define QUEUED_DISPLAY_H

#include "../interface/Display.h"

#include <vector>

namespace BPrivate {

// What the kit asked of a window.
struct WindowRequest {
    enum Kind { kCreate, kShow, kHide, kRaise, kTitle, kMove, kDestroy } kind;
    uint32 window;
    // The window it is shown modal to (kShow), or 0.
    uint32 other;
    // Where its content goes (kMove).
    int32 x;
    int32 y;
    // The whole spec for kCreate; only the title for kTitle.
    WindowSpec spec;
};

class QueuedDisplay : public Display {
public:
    // Any thread: queued, then the display is woken.
    void Create(uint32 window, const WindowSpec& spec) final EXCLUDES(kShortMutexes);
    void Show(uint32 window, uint32 modalTo) final EXCLUDES(kShortMutexes);
    void Hide(uint32 window) final EXCLUDES(kShortMutexes);
    void Raise(uint32 window) final EXCLUDES(kShortMutexes);
    void SetTitle(uint32 window, const std::string& title) final EXCLUDES(kShortMutexes);
    void Move(uint32 window, int32 x, int32 y) final EXCLUDES(kShortMutexes);
    void Destroy(uint32 window) final EXCLUDES(kShortMutexes);

protected:
    // The windows' thread: applies what was asked since the last call, with no lock held, so
    // that a native call may wait on another process or call back into the display.
    void ApplyRequests() EXCLUDES(kShortMutexes);

    // The windows' thread: input translated for the kit, and a window the user moved.
    void QueueInput(uint32 window, const BMessage& message);
    void QueueMoved(uint32 window, int32 x, int32 y);
    // Hands what was queued to the kit in order; the kit may call back into the display
    // while it routes it, and input queued meanwhile waits for the next call.
    void DeliverInput(DisplayHost& host) EXCLUDES(kShortMutexes);

private:
    virtual void _Apply(WindowRequest& request) EXCLUDES(kShortMutexes) = 0;
    void _Request(WindowRequest request) EXCLUDES(kShortMutexes);

    struct Delivery {
        uint32 window;
        BMessage message;
        bool moved;
        int32 x;
        int32 y;
    };

    ShortMutex fRequestsMutex;
    std::vector<WindowRequest> fRequests GUARDED_BY(fRequestsMutex);
    // The windows' thread alone.
    std::vector<Delivery> fInput;
};

} // namespace BPrivate

#endif
