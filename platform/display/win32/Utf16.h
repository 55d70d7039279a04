// Windows' UTF-16 text and the kit's UTF-8, both ways: lone surrogates become U+FFFD.
#ifndef UTF16_H
#define UTF16_H

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

std::string utf8_of_utf16(const std::u16string& text);
std::u16string utf16_of_utf8(const std::string& text);
// One code point as UTF-8.
std::string utf8_of_code_point(uint32 code);

} // namespace BPrivate

#endif
