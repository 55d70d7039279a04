// The kit's clipboard: the text a view copied last, carried to the desktop by the display,
// and the pastes views asked for, which the display answers with the desktop's text.
#ifndef SYSTEM_CLIPBOARD_H
#define SYSTEM_CLIPBOARD_H

#include <Messenger.h>
#include <SupportDefs.h>

#include <string>

namespace BPrivate {

class DisplayClipboard;

class SystemClipboard {
public:
    // The answer to a paste, posted to the view that asked: "id" (int64) and "text"
    // (B_RAW_TYPE, the UTF-8 bytes).
    enum { kPasted = '_Pst' };

    // The text a view copied last.
    static std::string Text();
    // From a view: the desktop gets the text when the display next runs.
    static void SetText(const std::string& text);
    // A view's paste. While the program owns the clipboard (a view copied last and no
    // other program took it since) the text is set at once and 0 returned; otherwise the
    // display reads the desktop's and `target` gets a kPasted message with the returned id,
    // or nothing when there is no text.
    static uint64 Paste(const BMessenger& target, std::string* text);

    // The display's side, handed to the display through the seam.
    static DisplayClipboard& ForDisplay();

private:
    class Carrier;
};

} // namespace BPrivate

#endif
