/*
 * Carries news between the program and the page: requests, pictures and pasted text wait here
 * until they are taken, and input events travel the other way to WaitForInput. One mutex guards
 * all of it. The page's side takes what there is and then calls Sleep, which refuses while news is
 * still waiting; the next news of that kind then calls the waker once. Whoever brings the news
 * collects the waker under the lock and calls it only after letting go.
 */
#include "PageBridge.h"

#include "../ChangeTrace.h"

#include <cstring>

namespace BPrivate {

// The surface holds 0x00RRGGBB; the page wants R, G, B, A bytes.
static uint32 rgba_of(uint32 pixel) {
    // Writing the bytes one by one and copying them gives the page's order on a machine of either
    // endianness: 0x00112233 becomes 11 22 33 FF in memory.
    const uint8 bytes[4] = {static_cast<uint8>(pixel >> 16), static_cast<uint8>(pixel >> 8),
                            static_cast<uint8>(pixel), 255};
    uint32 rgba;
    memcpy(&rgba, bytes, sizeof(rgba));
    return rgba;
}

// Outside the lock: the page's wake may run at once on this thread.
static void wake(PageBridge::Waker waker, uint32 news) {
    if (waker != nullptr)
        waker(news);
}

PageBridge& PageBridge::Get() {
    // Never destroyed: the page may call in after the program's statics are gone.
    static PageBridge* sBridge = new PageBridge;
    return *sBridge;
}

void PageBridge::Open(DisplayClipboard& clipboard) {
    ShortLock guard(fMutex);
    fOpen = true;
    // Only the address is kept, so the clipboard must outlive the time the bridge is open.
    fClipboard = &clipboard;
}

void PageBridge::Pasted(const std::string& text) {
    ShortLock guard(fMutex);
    fPasted = text;
    // The flag is kept apart from the text so that pasting an empty text still counts. A second
    // paste before the first is taken replaces it.
    fHasPasted = true;
}

bool PageBridge::TakePasted(std::string* text) {
    ShortLock guard(fMutex);
    if (!fHasPasted)
        return false;
    fHasPasted = false;
    text->swap(fPasted);
    fPasted.clear();
    return true;
}

DisplayClipboard* PageBridge::Clipboard() {
    ShortLock guard(fMutex);
    return fOpen ? fClipboard : nullptr;
}

void PageBridge::Close() {
    PageBridge::Waker waker;
    {
        ShortLock guard(fMutex);
        fOpen = false;
        // Pictures and input are dropped, but requests still waiting stay ahead of the closing
        // one, so the page carries them out before it learns of the end.
        fPictures.clear();
        fInput.clear();
        if (!fRequests.empty())
            fRequests += ',';
        fRequests += "{\"op\":\"ended\"}";
        waker = _TakeSleeper(kRequests);
    }
    wake(waker, kRequests);
}

void PageBridge::Request(const std::string& json) {
    PageBridge::Waker waker;
    {
        ShortLock guard(fMutex);
        // Requests are kept as the inside of a JSON array, which TakeRequests puts in brackets;
        // each must therefore be one complete JSON value.
        if (!fRequests.empty())
            fRequests += ',';
        fRequests += json;
        waker = _TakeSleeper(kRequests);
    }
    wake(waker, kRequests);
}

void PageBridge::AddWindow(uint32 window) {
    ShortLock guard(fMutex);
    // Makes an empty picture unless there is one already. This must come before the first Publish,
    // which ignores windows without an entry.
    fPictures[window];
}

void PageBridge::RemoveWindow(uint32 window) {
    ShortLock guard(fMutex);
    fPictures.erase(window);
}

void PageBridge::Repaint(uint32 window) {
    PageBridge::Waker waker = nullptr;
    {
        ShortLock guard(fMutex);
        auto it = fPictures.find(window);
        if (it != fPictures.end() && it->second.width > 0) {
            // Marks everything without touching the pixels, since publishing an unchanged surface
            // again would send nothing. The edges are inclusive, hence the minus one.
            it->second.dirty.assign(1, IntRect(0, 0, it->second.width - 1, it->second.height - 1));
            waker = _TakeSleeper(kPixels);
        }
    }
    wake(waker, kPixels);
}

void PageBridge::Publish(uint32 window, const Surface& surface,
                         const std::vector<IntRect>& changed) {
    PageBridge::Waker waker = nullptr;
    {
        ShortLock guard(fMutex);
        waker = _Store(window, surface, changed);
    }
    wake(waker, kPixels);
}

PageBridge::Waker PageBridge::_Store(uint32 window, const Surface& surface,
                                     const std::vector<IntRect>& changed) {
    auto it = fPictures.find(window);
    if (it == fPictures.end())
        return nullptr;
    Picture& picture = it->second;
    // A new size takes the whole surface: the page's canvas has nothing of it yet.
    std::vector<IntRect> whole;
    if (picture.width != surface.width || picture.height != surface.height) {
        picture.width = surface.width;
        picture.height = surface.height;
        // No pixel of the surface is all zero bytes: every one is sent.
        picture.rgba.assign(static_cast<size_t>(surface.width) * surface.height, 0);
        // Rectangles noted for the old size could reach outside the new buffer, and TakeFrame
        // would read past its end.
        picture.dirty.clear();
        whole.push_back(surface.Bounds());
    }
    // The page is sent only what differs from what it was sent before.
    auto send = [&picture](const IntRect& box) { add_area(picture.dirty, box, 32); };
    for (IntRect rect : whole.empty() ? changed : whole) {
        // Callers may name areas beyond the surface; unclipped, the row pointers below would leave
        // both buffers.
        rect = rect.Intersect(surface.Bounds());
        if (!rect.IsValid())
            continue;
        ChangeTrace<decltype(send)> trace(send);
        for (int32 y = rect.top; y <= rect.bottom; y++) {
            const uint32* from = reinterpret_cast<const uint32*>(surface.Row(y)) + rect.left;
            uint32* to = &picture.rgba[static_cast<size_t>(y) * picture.width + rect.left];
            trace.StartRow(y);
            trace.Put(to, rect.Width(), rect.left, [from](int32 x) { return rgba_of(from[x]); });
        }
        trace.Finish();
    }
    return picture.dirty.empty() ? nullptr : _TakeSleeper(kPixels);
}

std::vector<BrowserEvent> PageBridge::WaitForInput() {
    ShortLock guard(fMutex);
    // Wake sets a flag that lasts, so a call made before this wait begins is not lost. The
    // returned list may be empty when only Wake ended the wait.
    fSignal.wait(guard.Native(), [this]() REQUIRES(fMutex) { return fWoken || !fInput.empty(); });
    fWoken = false;
    std::vector<BrowserEvent> input;
    input.swap(fInput);
    return input;
}

void PageBridge::Wake() {
    ShortLock guard(fMutex);
    fWoken = true;
    fSignal.notify_one();
}

void PageBridge::Queue(const BrowserEvent& event) {
    ShortLock guard(fMutex);
    // Events that arrive before Open or after Close are dropped.
    if (!fOpen)
        return;
    fInput.push_back(event);
    fSignal.notify_one();
}

const std::string& PageBridge::TakeRequests() {
    ShortLock guard(fMutex);
    // The text lives in a member so that it outlasts the lock; the reference holds good until the
    // next call. With nothing waiting the result is "[]".
    fTakenRequests = "[" + fRequests + "]";
    fRequests.clear();
    return fTakenRequests;
}

const PageBridge::Frame& PageBridge::TakeFrame() {
    ShortLock guard(fMutex);
    fFrame.pieces.clear();
    // The sizes are added up first so that the buffer is sized once. Pieces of 10 by 2 and 5 by 1
    // pixels need 80 and 20 bytes, so they start at offsets 0 and 80 of 100.
    size_t bytes = 0;
    for (const auto& entry : fPictures) {
        for (const IntRect& rect : entry.second.dirty)
            bytes += static_cast<size_t>(rect.Width()) * rect.Height() * 4;
    }
    fFrame.rgba.resize(bytes);
    size_t offset = 0;
    for (auto& entry : fPictures) {
        Picture& picture = entry.second;
        for (const IntRect& rect : picture.dirty) {
            fFrame.pieces.push_back({static_cast<int32>(entry.first), rect.left, rect.top,
                                     rect.Width(), rect.Height(), static_cast<int32>(offset)});
            size_t row = static_cast<size_t>(rect.Width()) * 4;
            for (int32 y = rect.top; y <= rect.bottom; y++) {
                memcpy(&fFrame.rgba[offset],
                       &picture.rgba[static_cast<size_t>(y) * picture.width + rect.left], row);
                offset += row;
            }
        }
        picture.dirty.clear();
    }
    return fFrame;
}

bool PageBridge::Sleep(uint32 news) {
    ShortLock guard(fMutex);
    // Looking for news and noting the sleeper happen under one lock, so nothing can arrive
    // unnoticed in between. On false nothing is noted, and the caller has to take the news and try
    // again.
    if ((news & kRequests) != 0 && !fRequests.empty())
        return false;
    if ((news & kPixels) != 0) {
        for (const auto& entry : fPictures) {
            if (!entry.second.dirty.empty())
                return false;
        }
    }
    fAsleep |= news;
    return true;
}

void PageBridge::SetWaker(Waker waker) {
    ShortLock guard(fMutex);
    fWaker = waker;
}

PageBridge::Waker PageBridge::_TakeSleeper(uint32 news) {
    // Call with the mutex held. Clearing the bit gives one wake for each sleep, however much news
    // follows. Only the given kind is cleared: after a sleep for both kinds, a request leaves the
    // wait for pixels in place.
    Waker waker = (fAsleep & news) != 0 ? fWaker : nullptr;
    fAsleep &= ~news;
    return waker;
}

} // namespace BPrivate
