// Bytes made into well-formed UTF-8, for everything that draws, measures or edits text.
#ifndef UTF8_H
#define UTF8_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

// Text made safe to hand to a font: stray and invalid bytes of UTF-8 become U+FFFD and
// embedded NULs end nothing, so any bytes can be drawn and measured.
std::string valid_utf8(const char* text, int32 length);

// The code points of well-formed UTF-8 (what valid_utf8 gives).
std::vector<uint32> code_points(const std::string& text);

} // namespace BPrivate

#endif
