/*
 * Moves text between the kit's UTF-8 and the Windows clipboard's UTF-16. Both functions leave the
 * clipboard closed on each path out, as other programs cannot open it in the meantime.
 */
#include "Clipboard.h"
#include "Utf16.h"

#include <cstring>

namespace BPrivate {

bool read_clipboard_text(HWND owner, std::string* text) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner))
        return false;
    bool read = false;
    // The handle stays the clipboard's: it is locked for the copy and unlocked, but not freed.
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (const char16_t* units =
            data != NULL ? static_cast<const char16_t*>(GlobalLock(data)) : NULL) {
        *text = utf8_of_utf16(units);
        GlobalUnlock(data);
        read = true;
    }
    CloseClipboard();
    return read;
}

bool write_clipboard_text(HWND owner, const std::string& text) {
    std::u16string units = utf16_of_utf8(text);
    // One more unit for the terminating zero that the format requires: "ab" takes 6 bytes.
    size_t size = (units.size() + 1) * sizeof(char16_t);
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, size);
    if (data == NULL)
        return false;
    void* bytes = GlobalLock(data);
    if (bytes != NULL) {
        memcpy(bytes, units.c_str(), size);
        GlobalUnlock(data);
    }
    if (bytes == NULL || !OpenClipboard(owner)) {
        GlobalFree(data);
        return false;
    }
    EmptyClipboard();
    // Once set the clipboard owns the memory.
    bool written = SetClipboardData(CF_UNICODETEXT, data) != NULL;
    if (!written)
        GlobalFree(data);
    CloseClipboard();
    return written;
}

} // namespace BPrivate
