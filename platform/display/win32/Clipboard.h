// The desktop's clipboard as Unicode text (CF_UNICODETEXT), both ways.
#ifndef CLIPBOARD_H
#define CLIPBOARD_H

#include <windows.h>

#include <string>

namespace BPrivate {

// False when the clipboard holds no text or another program has it open.
bool read_clipboard_text(HWND owner, std::string* text);
// The clipboard becomes the window's, holding the text.
bool write_clipboard_text(HWND owner, const std::string& text);

} // namespace BPrivate

#endif
