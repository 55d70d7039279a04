/*
 * Puts the kit's windows on the Windows desktop. WaitForEvents is the loop: it applies window
 * requests, syncs the clipboard, presents changed pixels, delivers input and sleeps until a
 * message, the wake event or the next frame. Publish only stores pixels and dirty rectangles under
 * fMutex; _Present enlarges them into each window's screen copy, which _Blit sends out. Window
 * messages come through window_procedure to Handle, which queues input instead of calling the
 * host. fNatives is used without the lock and so belongs to the loop's thread, while fPublished
 * and the frame flags are shared under it.
 */
#include "Win32Display.h"
#include "Clipboard.h"
#include "DpiFunctions.h"
#include "ErrorText.h"
#include "Utf16.h"
#include "WindowStyle.h"

#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace BPrivate {

namespace {

const wchar_t kWindowClass[] = L"VarnokWindow";
// The same for windows that may not close, whose close box is off.
const wchar_t kFixedWindowClass[] = L"VarnokFixedWindow";
// The icon in the program's resources.
const int kIconResource = 1;

// Where window messages go. It is NULL while the constructor makes the helper window and again
// once the destructor has destroyed the windows; messages then get the default handling.
Win32Display* sDisplay = NULL;

// Ends the program with one line that names the cause, on stderr and in a message box.
// Window threads may be running, so nothing is torn down on the way out.
[[noreturn]] void fail(const char* what, DWORD error) {
    std::string line = std::string("varnok: ") + what + ": " + error_text(error);
    fprintf(stderr, "%s\n", line.c_str());
    // Flushed before the message box, which blocks until the user answers it.
    fflush(stderr);
    std::u16string text = utf16_of_utf8(line);
    MessageBoxW(NULL, reinterpret_cast<const wchar_t*>(text.c_str()), L"Varnok!",
                MB_OK | MB_ICONERROR);
    _exit(1);
}

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (sDisplay == NULL)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return sDisplay->Handle(hwnd, message, wParam, lParam);
}

// Windows are drawn at one pixel per unit and shown k times larger on dense screens, k a
// whole number so that pixels stay crisp: 2 at 192 dpi.
int32 scale_for_dpi(UINT dpi) {
    // The added quarter moves each step up to three quarters: 168 dpi gives 1.75 + 0.25 = 2, while
    // 144 dpi gives 1.5 + 0.25 = 1.75, cut to 1. The result is held between 1 and 4.
    int32 scale = static_cast<int32>(static_cast<float>(dpi) / 96.0f + 0.25f);
    return scale < 1 ? 1 : (scale > 4 ? 4 : scale);
}

bool down(int key) {
    // The high bit means the key is held; the low bit, read below for the lock keys, means it is
    // toggled on.
    return (GetKeyState(key) & 0x8000) != 0;
}

// The modifiers as the message being handled found them.
HeldModifiers held_now() {
    HeldModifiers held;
    held.leftShift = down(VK_LSHIFT);
    held.rightShift = down(VK_RSHIFT);
    held.leftControl = down(VK_LCONTROL);
    held.rightControl = down(VK_RCONTROL);
    held.leftAlt = down(VK_LMENU);
    held.altGr = down(VK_RMENU);
    held.capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    held.numLock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    return held;
}

// The messages Handle queues for the kit. They still run through its switch afterwards, which
// decides what Windows itself does with them.
bool is_input(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_CLOSE ||
           message == WM_ACTIVATE || message == WM_ENDSESSION;
}

} // namespace

Display* create_display(DisplayClipboard& clipboard) {
    return new Win32Display(clipboard);
}

Win32Display::Win32Display(DisplayClipboard& clipboard) : fKitClipboard(clipboard) {
    // Awareness has to be set before the process makes its first window, so this precedes the
    // helper window and the dpi query.
    fDpi.MakeProcessAware();
    // Waits for the 1 ms pulses end within a millisecond, not at the default 15.6 ms tick.
    timeBeginPeriod(1);
    HINSTANCE instance = GetModuleHandleW(NULL);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = window_procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
    windowClass.hCursor = LoadCursorW(NULL, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = kWindowClass;
    ATOM plain = RegisterClassExW(&windowClass);
    windowClass.style = CS_NOCLOSE;
    windowClass.lpszClassName = kFixedWindowClass;
    // The second class is registered only if the first was, so GetLastError speaks of the one that
    // failed.
    if (plain == 0 || RegisterClassExW(&windowClass) == 0)
        fail("cannot register the window classes", GetLastError());
    // An auto-reset event: a Wake that comes before the wait is kept until the wait takes it, and
    // several become one.
    fWake = CreateEventW(NULL, FALSE, FALSE, NULL);
    // A message-only window, never seen. It owns the clipboard calls, so they depend on no kit
    // window being open.
    fHelper =
        CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, instance, NULL);
    if (fWake == NULL || fHelper == NULL)
        fail("cannot start the display", GetLastError());
    sDisplay = this;
    // Only a first value for new windows; _Make replaces it once the window can tell its own dpi.
    fScale = scale_for_dpi(fDpi.ForSystem());
    fInput.doubleClickTime = GetDoubleClickTime();
    // The metric is the full width of a rectangle centred on the first click, so half of it is the
    // reach to either side.
    fInput.doubleClickDistance = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    DEVMODEW mode = {};
    mode.dmSize = sizeof(mode);
    // Frequencies of 0 and 1 stand for the hardware's default rate and leave the interval as it
    // was. 60 Hz gives 1000000 / 60 = 16666 microseconds.
    if (EnumDisplaySettingsW(NULL, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1)
        fFrameInterval = 1000000 / mode.dmDisplayFrequency;
}

Win32Display::~Win32Display() {
    // DestroyWindow sends messages before it returns; sDisplay and fNatives are still in place to
    // serve them.
    for (auto& entry : fNatives) {
        if (entry.second.hwnd != NULL)
            DestroyWindow(entry.second.hwnd);
    }
    DestroyWindow(fHelper);
    sDisplay = NULL;
    CloseHandle(fWake);
    // Pairs with timeBeginPeriod and must name the same period.
    timeEndPeriod(1);
}

void Win32Display::Wake() {
    SetEvent(fWake);
}

void Win32Display::Publish(uint32 window, const Surface& surface,
                           const std::vector<IntRect>& changed) {
    bool wake;
    {
        ShortLock guard(fMutex);
        Published& published = fPublished[window];
        // The main thread sleeps until the next frame is due only while something waits
        // to be shown; the first change after a frame wakes it, later ones need not.
        wake = published.dirty.empty();
        for (const IntRect& rect : published.picture.Take(surface, changed, 0xffffffff))
            add_area(published.dirty, rect, 32);
        // Wakes only if nothing was dirty before, something is now, and no frame timeout is
        // running that would find it anyway.
        wake = wake && !published.dirty.empty() && !fFramesFlowing;
    }
    if (wake)
        Wake();
}

void Win32Display::_Make(uint32 id, Native& native) {
    WindowStyle style = window_style(native.spec.look, native.spec.feel, native.spec.flags);
    std::u16string title = utf16_of_utf8(native.spec.title);
    native.scale = fScale;
    // Opened at 1 by 1; _Place sizes it once its dpi is known. Messages sent during creation get
    // the default handling, because native.hwnd is not set yet and _KitId finds nothing.
    native.hwnd =
        CreateWindowExW(style.exStyle, style.noClose ? kFixedWindowClass : kWindowClass,
                        reinterpret_cast<const wchar_t*>(title.c_str()), style.style, CW_USEDEFAULT,
                        CW_USEDEFAULT, 1, 1, NULL, NULL, GetModuleHandleW(NULL), NULL);
    if (native.hwnd == NULL)
        fail("cannot open a window", GetLastError());
    // _Rescale reads the id back from here.
    SetWindowLongPtrW(native.hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(id));
    native.scale = scale_for_dpi(fDpi.ForWindow(native.hwnd));
    _Place(native, static_cast<int32>(native.spec.frame.left),
           static_cast<int32>(native.spec.frame.top));
}

// Puts the window's content, not its frame, at (x, y) in kit units; the size comes from the spec's
// frame.
void Win32Display::_Place(Native& native, int32 x, int32 y) {
    WindowStyle style = window_style(native.spec.look, native.spec.feel, native.spec.flags);
    // A frame's integer width is one less than its count of pixels. Width 99 at x = 10 and scale 2
    // runs from 20 to (10 + 99 + 1) * 2 = 220, which is 100 units of 2 pixels.
    RECT outer = {x * native.scale, y * native.scale,
                  (x + native.spec.frame.IntegerWidth() + 1) * native.scale,
                  (y + native.spec.frame.IntegerHeight() + 1) * native.scale};
    fDpi.AdjustRect(&outer, style.style, style.exStyle, fDpi.ForWindow(native.hwnd));
    SetWindowPos(native.hwnd, NULL, outer.left, outer.top, outer.right - outer.left,
                 outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Takes fMutex, so it is called without it. A window with no picture yet gets no dirty area.
void Win32Display::_MarkWhole(uint32 id) {
    ShortLock guard(fMutex);
    Published& published = fPublished[id];
    const Picture& picture = published.picture;
    if (picture.width > 0 && picture.height > 0)
        published.dirty.assign(1, IntRect(0, 0, picture.width - 1, picture.height - 1));
    // Makes the next _Present due at once instead of at the frame's time.
    fRepaintNow = true;
}

void Win32Display::_Apply(WindowRequest& request) {
    if (request.kind == WindowRequest::kCreate) {
        Native& native = fNatives[request.window];
        native.spec = request.spec;
        _Make(request.window, native);
        return;
    }
    // Only kCreate may add an entry; a request for a window that is not there is dropped.
    auto it = fNatives.find(request.window);
    if (it == fNatives.end())
        return;
    Native& native = it->second;
    // The owner named by the last kShow, which kHide and kDestroy have to enable again.
    auto owner = fNatives.find(native.modalTo);
    HWND ownerWindow = owner != fNatives.end() ? owner->second.hwnd : NULL;
    switch (request.kind) {
    case WindowRequest::kShow: {
        native.modalTo = request.other;
        owner = fNatives.find(native.modalTo);
        ownerWindow = owner != fNatives.end() ? owner->second.hwnd : NULL;
        // The window it blocks owns it, so it stays in front of that one, and takes no
        // input while it is shown.
        if (ownerWindow != NULL) {
            SetWindowLongPtrW(native.hwnd, GWLP_HWNDPARENT,
                              reinterpret_cast<LONG_PTR>(ownerWindow));
            EnableWindow(ownerWindow, FALSE);
        }
        native.shown = true;
        _MarkWhole(request.window);
        ShowWindow(native.hwnd, SW_SHOW);
        SetForegroundWindow(native.hwnd);
        break;
    }
    // The test of `shown` keeps a second hide from enabling an owner that another window may block
    // by then.
    case WindowRequest::kHide:
        // Enabled first, so that Windows gives the keyboard back to the owner.
        if (ownerWindow != NULL && native.shown)
            EnableWindow(ownerWindow, TRUE);
        native.shown = false;
        ShowWindow(native.hwnd, SW_HIDE);
        break;
    case WindowRequest::kRaise:
        if (native.shown) {
            SetForegroundWindow(native.hwnd);
            SetFocus(native.hwnd);
        }
        break;
    case WindowRequest::kTitle: {
        native.spec.title = request.spec.title;
        std::u16string title = utf16_of_utf8(native.spec.title);
        SetWindowTextW(native.hwnd, reinterpret_cast<const wchar_t*>(title.c_str()));
        break;
    }
    case WindowRequest::kMove:
        // _Place takes only the size from the frame, so the new position is stored here as well.
        native.spec.frame.OffsetTo(static_cast<float>(request.x), static_cast<float>(request.y));
        _Place(native, request.x, request.y);
        break;
    case WindowRequest::kDestroy: {
        if (ownerWindow != NULL && native.shown)
            EnableWindow(ownerWindow, TRUE);
        // The entry goes first, so messages sent by DestroyWindow find no kit id and get the
        // default handling. The handle is copied because the erase ends `native`.
        HWND hwnd = native.hwnd;
        fNatives.erase(it);
        DestroyWindow(hwnd);
        ShortLock guard(fMutex);
        fPublished.erase(request.window);
        break;
    }
    case WindowRequest::kCreate:
        break;
    }
}

// Returns how long the loop may sleep, in microseconds, or -1 for no limit.
bigtime_t Win32Display::_Present() {
    // What changed, as rectangles of the windows' screen copies.
    std::vector<std::pair<uint32, std::vector<RECT>>> blits;
    bigtime_t timeout = -1;
    {
        ShortLock guard(fMutex);
        bigtime_t now = system_time();
        bool dirty = false;
        for (const auto& entry : fPublished) {
            auto native = fNatives.find(entry.first);
            // Hidden windows do not count: their changes stay dirty until they are shown.
            dirty = dirty || (!entry.second.dirty.empty() && native != fNatives.end() &&
                              native->second.shown);
        }
        bool due = fRepaintNow || now - fLastPresent >= fFrameInterval;
        if (!dirty || !due) {
            // Sleeps out the rest of the frame, even with nothing dirty while frames flow, since
            // Publish then counts on this timeout. With an interval of 16666 and 5000 gone, 11666
            // remain.
            if (dirty || (fFramesFlowing && !due))
                return fFrameInterval - (now - fLastPresent);
            // The loop is about to sleep without a limit. Publish reads this flag under the same
            // lock, so the next change wakes it.
            fFramesFlowing = false;
            return -1;
        }
        for (auto& entry : fPublished) {
            auto found = fNatives.find(entry.first);
            if (found == fNatives.end() || !found->second.shown || entry.second.dirty.empty())
                continue;
            Native& native = found->second;
            const Picture& picture = entry.second.picture;
            int32 k = native.scale;
            // A new size, or the zero size _Rescale leaves, starts a white copy that the dirty
            // rectangles then fill.
            if (native.width != picture.width * k || native.height != picture.height * k) {
                native.width = picture.width * k;
                native.height = picture.height * k;
                native.screen.assign(static_cast<size_t>(native.width) * native.height, 0xffffffff);
            }
            std::vector<RECT> rects;
            // Each picture pixel becomes a k by k block: at k = 2, pixel (3, 5) fills columns 6
            // and 7 of rows 10 and 11.
            for (const IntRect& rect : entry.second.dirty) {
                for (int32 y = rect.top; y <= rect.bottom; y++) {
                    const uint32* from = &picture.pixels[static_cast<size_t>(y) * picture.width];
                    for (int32 dy = 0; dy < k; dy++) {
                        uint32* to = &native.screen[static_cast<size_t>(y * k + dy) * native.width];
                        for (int32 x = rect.left; x <= rect.right; x++) {
                            for (int32 dx = 0; dx < k; dx++)
                                to[x * k + dx] = from[x];
                        }
                    }
                }
                // The picture's rectangles include their right and bottom edges, a RECT does not:
                // columns 3 to 4 at k = 2 become 6 to 10.
                rects.push_back(
                    RECT{rect.left * k, rect.top * k, (rect.right + 1) * k, (rect.bottom + 1) * k});
            }
            // Cleared under the lock that covered the copying, so a change published later starts
            // a new list and is not lost.
            entry.second.dirty.clear();
            blits.emplace_back(entry.first, std::move(rects));
        }
        fLastPresent = now;
        fRepaintNow = false;
        // While frames keep coming the loop wakes once a frame by itself, and the
        // windows' publishing needs to wake it no more.
        fFramesFlowing = true;
        timeout = fFrameInterval;
    }
    // The screen copies are the main thread's: they go out without the lock.
    for (const auto& blit : blits) {
        const Native& native = fNatives[blit.first];
        HDC dc = GetDC(native.hwnd);
        for (const RECT& area : blit.second)
            _Blit(native, dc, area);
        ReleaseDC(native.hwnd, dc);
    }
    // GDI may batch drawing calls; this sends them out before the loop sleeps.
    GdiFlush();
    return timeout;
}

void Win32Display::_Blit(const Native& native, HDC dc, const RECT& area) const {
    // A paint rectangle can reach past the copy when the window is larger than its last picture;
    // unclipped, the rows would be read beyond the buffer.
    RECT clipped = {area.left > 0 ? area.left : 0, area.top > 0 ? area.top : 0,
                    area.right < native.width ? area.right : native.width,
                    area.bottom < native.height ? area.bottom : native.height};
    int rows = clipped.bottom - clipped.top;
    if (clipped.right <= clipped.left || rows <= 0)
        return;
    // A top-down picture of just the rows that go out, so no row order is in doubt.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = native.width;
    // A negative height means the first row in memory is the top one.
    info.bmiHeader.biHeight = -rows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The bits start at the first clipped row, so the source's y is 0 while its x is still
    // clipped.left. For rows 10 to 29 the pointer is at row 10 and 20 rows follow.
    SetDIBitsToDevice(
        dc, clipped.left, clipped.top, clipped.right - clipped.left, rows, clipped.left, 0, 0, rows,
        &native.screen[static_cast<size_t>(clipped.top) * native.width], &info, DIB_RGB_COLORS);
}

void Win32Display::_SyncClipboard() {
    // Windows changes this number whenever the clipboard's content changes, so one not seen before
    // means another program's copy.
    DWORD sequence = GetClipboardSequenceNumber();
    if (sequence != fClipboardSequence) {
        fKitClipboard.DesktopTookOver();
        fClipboardSequence = sequence;
    }
    std::string outgoing;
    // The program's own write changes the number too. Storing it keeps the next pass from taking
    // that write for another program's.
    if (fKitClipboard.TakeOutgoing(&outgoing) && write_clipboard_text(fHelper, outgoing))
        fClipboardSequence = GetClipboardSequenceNumber();
    // Read only for a paste, here and not in the window's thread: an owner that renders
    // late keeps this thread waiting, never a window.
    PasteRequest paste;
    while (fKitClipboard.TakePaste(&paste)) {
        std::string text;
        if (read_clipboard_text(fHelper, &text))
            fKitClipboard.AnswerPaste(paste.id, text);
        else
            fKitClipboard.FailPaste(paste.id);
    }
}

void Win32Display::_Rescale(Native& native, UINT dpi, const RECT& suggested) {
    native.scale = scale_for_dpi(dpi);
    _Place(native, suggested.left / native.scale, suggested.top / native.scale);
    // The zero size makes _Present build a new copy at the new scale; until then the empty one
    // makes WM_PAINT fill with white.
    native.width = 0;
    native.height = 0;
    native.screen.clear();
    _MarkWhole(static_cast<uint32>(GetWindowLongPtrW(native.hwnd, GWLP_USERDATA)));
}

uint32 Win32Display::_KitId(HWND hwnd) const {
    for (const auto& entry : fNatives) {
        if (entry.second.hwnd == hwnd)
            return entry.first;
    }
    // 0 means no kit window, as for the helper window, so 0 cannot serve as a window's id.
    return 0;
}

LRESULT Win32Display::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    uint32 id = _KitId(hwnd);
    if (id == 0)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    Native& native = fNatives[id];
    // Queued, not delivered, because Handle can run inside _Apply: calls such as ShowWindow send
    // messages before they return.
    if (is_input(message)) {
        Win32Event event;
        event.window = id;
        event.message = message;
        event.wParam = wParam;
        event.lParam = lParam;
        event.held = held_now();
        // The top bit marks a dead key; the mask leaves its character.
        event.layoutCharacter =
            MapVirtualKeyW(static_cast<UINT>(wParam), MAPVK_VK_TO_CHAR) & 0x7fffffff;
        event.time = static_cast<uint32>(GetMessageTime());
        event.scale = native.scale;
        for (Win32Message& input : translate_win32_event(event, fInput))
            QueueInput(input.window, input.message);
        // Pressed buttons keep the mouse's moves coming while it leaves the window.
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)
            SetCapture(hwnd);
        else if (fInput.buttons == 0 && GetCapture() == hwnd)
            ReleaseCapture();
    }
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also marks the area as painted; without it Windows would go on sending
        // WM_PAINT. The last screen copy is shown again, with no new frame needed.
        HDC dc = BeginPaint(hwnd, &paint);
        if (native.screen.empty())
            FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        else
            _Blit(native, dc, paint.rcPaint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // Says the background is done, so no erasing flashes before the paint.
        return 1;
    case WM_MOVE:
        // A minimized window reports a place that is not its position on the desktop.
        if (!IsIconic(hwnd)) {
            // The coordinates are signed 16-bit halves of the content's corner, as _Place takes
            // it: 0xfff6 is -10, left of the main monitor, and -5 kit units at scale 2.
            int32 x = static_cast<int16>(lParam & 0xffff);
            int32 y = static_cast<int16>((lParam >> 16) & 0xffff);
            QueueMoved(id, x / native.scale, y / native.scale);
        }
        return 0;
    case WM_DPICHANGED:
        // Windows hands the suggested rectangle over as the message's integer.
        _Rescale(native, HIWORD(wParam),
                 *reinterpret_cast<const RECT*>(lParam)); // NOLINT(performance-no-int-to-ptr)
        return 0;
    case WM_NCHITTEST: {
        // A window that may not move has no title bar to drag.
        LRESULT hit = DefWindowProcW(hwnd, message, wParam, lParam);
        return hit == HTCAPTION && (native.spec.flags & B_NOT_MOVABLE) != 0 ? HTBORDER : hit;
    }
    // The default handling of WM_CLOSE would destroy the window; the message is already queued for
    // the kit above.
    case WM_CLOSE:
    case WM_SYSCHAR:
    case WM_SYSKEYUP:
        // The kit decides what closing means; Alt opens no window menu and rings no bell.
        return 0;
    // The default handling turns Alt+F4 into a close command and that into WM_CLOSE, which comes
    // back here and is queued.
    case WM_SYSKEYDOWN:
        // Alt+F4 is the close box.
        return wParam == VK_F4 ? DefWindowProcW(hwnd, message, wParam, lParam) : 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off before the
        // comparison.
        return (wParam & 0xfff0) == SC_KEYMENU ? 0 : DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_QUERYENDSESSION:
        // Agrees at once; the WM_ENDSESSION that follows is what goes into the input queue.
        return TRUE;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void Win32Display::WaitForEvents(DisplayHost& host) {
    for (;;) {
        // Requests come first, so a window shown in this pass is already there for _Present.
        ApplyRequests();
        _SyncClipboard();
        bigtime_t timeout = _Present();
        // Delivers what the calls above queued, such as a moved window, before the loop can sleep.
        DeliverInput(host);
        if (host.TakeWork())
            return;
        // Rounded up to whole milliseconds: 400 microseconds become 1, not 0, so the loop does not
        // spin until the frame is due.
        DWORD wait = timeout < 0 ? INFINITE : static_cast<DWORD>((timeout + 999) / 1000);
        // MWMO_INPUTAVAILABLE also ends the wait for messages already seen but still in the queue,
        // which would otherwise lie there until new ones came.
        MsgWaitForMultipleObjectsEx(1, &fWake, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG message;
        while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Another program's copy is known before a paste key that follows it arrives.
        _SyncClipboard();
        DeliverInput(host);
    }
}

} // namespace BPrivate
