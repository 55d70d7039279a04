// What Windows says of an error code, for the lines that end the program.
#ifndef ERROR_TEXT_H
#define ERROR_TEXT_H

#include <windows.h>

#include <string>

namespace BPrivate {

// Windows' own words in the user's language, in UTF-8, with the code after them; the code
// alone where Windows has no words for it.
std::string error_text(DWORD error);

} // namespace BPrivate

#endif
