// The functions the page's script calls on its own thread and the compositing worker on
// its: raw input in, window requests and changed pixels out. Each returns at once; none
// waits on the program.
#include "PageBridge.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <pthread.h>

using BPrivate::BrowserEvent;
using BPrivate::PageBridge;

namespace {

// One message to the page's thread, queued behind whatever it is doing; it passes a wake
// for pixels on to the compositing worker, if there is one.
void wake_page(uint32 news) {
    MAIN_THREAD_ASYNC_EM_ASM(
        {
            if (Module["varnokWake"])
                Module["varnokWake"]($0);
        },
        news);
}

// The compositing worker's thread: its script takes over from here in its event loop.
void* composite(void*) {
    EM_ASM({ varnokPixels.compose(); });
    emscripten_unwind_to_js_event_loop();
}

// The waker is in place before the page first sleeps.
const bool kWakerSet = (PageBridge::Get().SetWaker(&wake_page), true);

} // namespace

extern "C" {

// The pace the player chose on the page: at most that many pulses a second reach a window,
// from its next pulse rate on; 0 for as many as it asks. Returns 0 for a number it refuses.
EMSCRIPTEN_KEEPALIVE int web_set_pace(int pulsesPerSecond) {
    return BPrivate::set_pulse_pace(pulsesPerSecond) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void web_key(int down, const char* key, const char* code, int modifiers,
                                  int repeat, int window) {
    BrowserEvent event;
    event.kind = down != 0 ? BrowserEvent::kKeyDown : BrowserEvent::kKeyUp;
    event.key = key;
    event.code = code;
    event.modifiers = static_cast<uint32>(modifiers);
    event.repeat = repeat != 0;
    event.window = static_cast<uint32>(window);
    PageBridge::Get().Queue(event);
}

// kind: 0 down, 1 up, 2 moved.
EMSCRIPTEN_KEEPALIVE void web_pointer(int kind, int window, int x, int y, int buttons,
                                      int modifiers, int clicks) {
    static const BrowserEvent::Kind kKinds[] = {BrowserEvent::kMouseDown, BrowserEvent::kMouseUp,
                                                BrowserEvent::kMouseMoved};
    if (kind < 0 || kind > 2)
        return;
    BrowserEvent event;
    event.kind = kKinds[kind];
    event.window = static_cast<uint32>(window);
    event.x = x;
    event.y = y;
    event.buttons = static_cast<uint32>(buttons);
    event.modifiers = static_cast<uint32>(modifiers);
    event.clicks = clicks;
    PageBridge::Get().Queue(event);
}

EMSCRIPTEN_KEEPALIVE void web_wheel(int window, float dx, float dy) {
    BrowserEvent event;
    event.kind = BrowserEvent::kWheel;
    event.window = static_cast<uint32>(window);
    event.deltaX = dx;
    event.deltaY = dy;
    PageBridge::Get().Queue(event);
}

// kind: 0 the close box, 1 the window got the page's keyboard, 2 lost it, 3 dragged to (x, y).
EMSCRIPTEN_KEEPALIVE void web_window(int kind, int window, int x, int y) {
    static const BrowserEvent::Kind kKinds[] = {BrowserEvent::kClose, BrowserEvent::kFocus,
                                                BrowserEvent::kBlur, BrowserEvent::kMoved};
    if (kind < 0 || kind > 3)
        return;
    BrowserEvent event;
    event.kind = kKinds[kind];
    event.window = static_cast<uint32>(window);
    event.x = x;
    event.y = y;
    PageBridge::Get().Queue(event);
}

// The page was handed the desktop's clipboard (a paste): the paste key that follows
// inserts it, even over the program's own last copy.
EMSCRIPTEN_KEEPALIVE void web_paste(const char* text) {
    if (BPrivate::DisplayClipboard* clipboard = PageBridge::Get().Clipboard()) {
        clipboard->DesktopTookOver();
        PageBridge::Get().Pasted(text);
    }
}

// A JSON array of what the page must do with its windows, the clipboard's new text among it.
EMSCRIPTEN_KEEPALIVE const char* web_take_requests() {
    return PageBridge::Get().TakeRequests().c_str();
}

// The page's canvas lost its pixels (a new scale): the whole window comes again.
EMSCRIPTEN_KEEPALIVE void web_repaint(int window) {
    PageBridge::Get().Repaint(static_cast<uint32>(window));
}

// 1: the loop that takes `news` (PageBridge::kRequests, kPixels) may stop asking for
// animation frames; it is woken when there is some.
EMSCRIPTEN_KEEPALIVE int web_sleep(int news) {
    return PageBridge::Get().Sleep(static_cast<uint32>(news)) ? 1 : 0;
}

// The compositing worker's thread, or 0 when none could start.
EMSCRIPTEN_KEEPALIVE int web_start_compositor() {
    pthread_t thread;
    if (pthread_create(&thread, nullptr, composite, nullptr) != 0)
        return 0;
    pthread_detach(thread);
    return static_cast<int>(thread);
}

// The changed rectangles: { count, address of the RGBA bytes, then per rectangle its
// window, x, y, width, height and the offset of its rows in the bytes }.
EMSCRIPTEN_KEEPALIVE const int* web_take_frame() {
    static std::vector<int> sLayout;
    const PageBridge::Frame& frame = PageBridge::Get().TakeFrame();
    sLayout.assign(2, 0);
    sLayout[0] = static_cast<int>(frame.pieces.size());
    sLayout[1] = static_cast<int>(reinterpret_cast<intptr_t>(frame.rgba.data()));
    for (const PageBridge::Frame::Piece& piece : frame.pieces) {
        sLayout.insert(sLayout.end(),
                       {piece.window, piece.x, piece.y, piece.width, piece.height, piece.offset});
    }
    return sLayout.data();
}

} // extern "C"
