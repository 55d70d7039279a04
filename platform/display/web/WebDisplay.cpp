/*
 * Turns the display's calls into JSON requests and pixels for the page, and the page's raw input
 * into messages for the host. The window calls go straight to the one PageBridge; WaitForEvents is
 * the loop that serves the clipboard, asks the host for work and then waits for input. The
 * constructor opens the bridge and the destructor closes it, so the other calls belong between the
 * two.
 */
#include "WebDisplay.h"
#include "PageBridge.h"
#include "PageRequest.h"
#include "ThreadWaits.h"

namespace BPrivate {

Display* create_display(DisplayClipboard& clipboard) {
    return new WebDisplay(clipboard);
}

WebDisplay::WebDisplay(DisplayClipboard& clipboard) : fClipboard(clipboard) {
    // A browser tab keeps Ctrl+N and Ctrl+Q; Alt+letter reaches the page.
    set_command_key_name("Alt");
    PageBridge::Get().Open(clipboard);
}

WebDisplay::~WebDisplay() {
    PageBridge::Get().Close();
}

void WebDisplay::WaitForEvents(DisplayHost& host) {
    PageBridge& bridge = PageBridge::Get();
    wait_in_one_go();
    for (;;) {
        // A view's copy reaches the page's clipboard at the page's next frame.
        std::string outgoing;
        if (fClipboard.TakeOutgoing(&outgoing))
            bridge.Request(clipboard_request(outgoing));
        // The page's paste event brought the text before the key that asks for it.
        PasteRequest paste;
        while (fClipboard.TakePaste(&paste)) {
            std::string text;
            // The text can be taken once, so a second request in the same pass fails unless
            // another paste event came.
            if (bridge.TakePasted(&text))
                fClipboard.AnswerPaste(paste.id, text);
            else
                fClipboard.FailPaste(paste.id);
        }
        // Asked before each wait; Wake ends a wait, which brings the loop round to this question.
        if (host.TakeWork())
            return;
        for (const BrowserEvent& event : bridge.WaitForInput()) {
            if (event.kind == BrowserEvent::kMoved) {
                host.Moved(event.window, event.x, event.y);
                continue;
            }
            for (BrowserMessage& input : translate_browser_event(event, fInput))
                host.Deliver(input.window, input.message);
        }
    }
}

void WebDisplay::Wake() {
    PageBridge::Get().Wake();
}

void WebDisplay::Create(uint32 window, const WindowSpec& spec) {
    // The bridge knows the window before the page can hear of it.
    PageBridge::Get().AddWindow(window);
    PageBridge::Get().Request(create_request(window, spec));
}

void WebDisplay::Show(uint32 window, uint32 modalTo) {
    PageBridge::Get().Request(window_request("show", window, modalTo));
    PageBridge::Get().Repaint(window);
}

void WebDisplay::Hide(uint32 window) {
    PageBridge::Get().Request(window_request("hide", window));
}

void WebDisplay::Raise(uint32 window) {
    PageBridge::Get().Request(window_request("raise", window));
}

void WebDisplay::SetTitle(uint32 window, const std::string& title) {
    PageBridge::Get().Request(title_request(window, title));
}

void WebDisplay::Move(uint32 window, int32 x, int32 y) {
    PageBridge::Get().Request(move_request(window, x, y));
}

void WebDisplay::Destroy(uint32 window) {
    // The reverse of Create: its pixels stop counting before the page is told.
    PageBridge::Get().RemoveWindow(window);
    PageBridge::Get().Request(window_request("destroy", window));
}

void WebDisplay::Publish(uint32 window, const Surface& surface,
                         const std::vector<IntRect>& changed) {
    PageBridge::Get().Publish(window, surface, changed);
}

} // namespace BPrivate
