/*
 * Converts between UTF-16 and UTF-8 by way of whole code points. Going to UTF-8, surrogate pairs
 * are joined first and each code point is then encoded by its size; going back, the input is first
 * made valid and code points above 0xffff are split into pairs.
 */
#include "Utf16.h"

#include "../../interface/Utf8.h"

namespace BPrivate {

static const uint32 kReplacement = 0xfffd;

std::string utf8_of_code_point(uint32 code) {
    // Surrogates and values past the last code point have no UTF-8 form.
    if (code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        code = kReplacement;
    std::string bytes;
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        // U+00E9 becomes 0xc3 0xa9: the upper bits go in the lead byte, the low six in the next.
        bytes += static_cast<char>(0xc0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xe0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        bytes += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        bytes += static_cast<char>(0xf0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        bytes += static_cast<char>(0x80 | (code & 0x3f));
    }
    return bytes;
}

std::string utf8_of_utf16(const std::u16string& text) {
    std::string result;
    for (size_t i = 0; i < text.size(); i++) {
        uint32 unit = text[i];
        bool high = unit >= 0xd800 && unit <= 0xdbff;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xdc00 && text[i + 1] <= 0xdfff) {
            // Each half carries ten bits: 0xd83d 0xde00 gives 0x10000 + (0x3d << 10) + 0x200 =
            // 0x1f600. A half without its partner skips this and is replaced in
            // utf8_of_code_point.
            unit = 0x10000 + ((unit - 0xd800) << 10) + (text[i + 1] - 0xdc00);
            i++;
        }
        result += utf8_of_code_point(unit);
    }
    return result;
}

std::u16string utf16_of_utf8(const std::string& text) {
    std::string valid = valid_utf8(text.data(), static_cast<int32>(text.size()));
    std::u16string result;
    for (uint32 code : code_points(valid)) {
        if (code >= 0x10000) {
            // The reverse split: 0x1f600 leaves 0xf600, whose upper part 0x3d and low ten bits
            // 0x200 give 0xd83d 0xde00.
            code -= 0x10000;
            result += static_cast<char16_t>(0xd800 + (code >> 10));
            result += static_cast<char16_t>(0xdc00 + (code & 0x3ff));
        } else {
            result += static_cast<char16_t>(code);
        }
    }
    return result;
}

} // namespace BPrivate
