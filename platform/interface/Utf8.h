// Bytes made into well-formed UTF-8, for everything that draws, measures or edits text.
#ifndef UTF8_H
#define UTF8_H

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

// Text made safe to hand to a font: stray and invalid bytes of UTF-8 become U+FFFD and
// embedded NULs end nothing, so any bytes can be drawn and measured.
std::string valid_utf8(const char* text, int32 length);

} // namespace BPrivate

#endif
