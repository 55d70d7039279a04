// The kit's copy of the desktop clipboard's text. Views read and write it at once; the
// display carries it to and from the desktop on the main thread.
#ifndef SYSTEM_CLIPBOARD_H
#define SYSTEM_CLIPBOARD_H

#include <string>

namespace BPrivate {

class SystemClipboard {
public:
    static std::string Text();
    // From a view: the desktop gets the text when the display next runs.
    static void SetText(const std::string& text);

    // The display's side: what a view set since the last call, if anything.
    static bool TakeOutgoing(std::string* text);
    // The display's side: the desktop's clipboard changed.
    static void SetFromDesktop(const std::string& text);
};

} // namespace BPrivate

#endif
