// The kit's faces built into the browser and Windows versions: plain and bold.
#ifndef EMBEDDED_FONTS_H
#define EMBEDDED_FONTS_H

#include <cstddef>

namespace BPrivate {

extern const unsigned char kSansFont[];
extern const size_t kSansFontSize;
extern const unsigned char kSansBoldFont[];
extern const size_t kSansBoldFontSize;

} // namespace BPrivate

#endif
