// The kit's copy of the desktop clipboard's text. Views read and write it at once; the
// display carries it to and from the desktop on the main thread.
#ifndef SYSTEM_CLIPBOARD_H
#define SYSTEM_CLIPBOARD_H

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

class DisplayClipboard;

class SystemClipboard {
public:
    static std::string Text();
    // From a view: the desktop gets the text when the display next runs.
    static void SetText(const std::string& text);

    // The display's side, handed to the display through the seam.
    static DisplayClipboard& ForDisplay();

private:
    class Carrier;

    // What a view set since the last call, if anything.
    static bool TakeOutgoing(std::string* text);
    // The desktop's clipboard changed.
    static void SetFromDesktop(const std::string& text);
    // The same, for a display that took time to read the text: it is kept only if no view
    // set a text since Version() returned `since`.
    static void SetFromDesktop(const std::string& text, uint64 since);
    static uint64 Version();
};

} // namespace BPrivate

#endif
