/*
 * Looks up the system's message for a code, trims its end and adds the number, so the result is
 * never empty.
 */
#include "ErrorText.h"
#include "Utf16.h"

namespace BPrivate {

std::string error_text(DWORD error) {
    wchar_t* words = NULL;
    // Windows allocates the buffer and stores its address through the cast pointer; inserts stay
    // unexpanded, as no arguments are passed.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  NULL, error, 0, reinterpret_cast<wchar_t*>(&words), 0, NULL);
    std::u16string text;
    if (length > 0 && words != NULL)
        text.assign(reinterpret_cast<const char16_t*>(words), length);
    // LocalFree accepts NULL, so a failed lookup needs no branch.
    LocalFree(words);
    // The message is a sentence with its line break; the line goes on after it.
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ' ||
                             text.back() == u'.'))
        text.pop_back();
    if (text.empty())
        return "Windows error " + std::to_string(error);
    return utf8_of_utf16(text) + " (error " + std::to_string(error) + ")";
}

} // namespace BPrivate
