/*
 * Turns arbitrary bytes into well-formed UTF-8 and splits such text into code points.
 * sequence_length judges one sequence at a time; valid_utf8 walks its input with it and puts
 * U+FFFD in place of what fails. code_points does not validate but takes each length from the lead
 * byte, so it must be given text that has been through valid_utf8.
 */
#include "Utf8.h"

namespace BPrivate {

// The length of the well-formed UTF-8 sequence at `s` (of `n` bytes), or 0.
static int32 sequence_length(const uint8* s, int32 n) {
    uint8 c = s[0];
    int32 length;
    uint32 min;
    // NUL counts as malformed here, so valid_utf8 replaces it too.
    if (c < 0x80)
        return c != 0 ? 1 : 0;
    if ((c & 0xe0) == 0xc0) {
        length = 2;
        min = 0x80;
    } else if ((c & 0xf0) == 0xe0) {
        length = 3;
        min = 0x800;
    } else if ((c & 0xf8) == 0xf0) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (length > n)
        return 0;
    // Keeps the payload bits of the lead byte: for C3 A9, 0xc3 & 0x1f is 3, and 3 << 6 | 0x29
    // gives 0xe9.
    uint32 code = c & (0x7f >> length);
    for (int32 i = 1; i < length; i++) {
        if ((s[i] & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (s[i] & 0x3f);
    }
    // Overlong forms, surrogates and code points past Unicode are not characters.
    if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}

std::string valid_utf8(const char* text, int32 length) {
    std::string result;
    if (text == NULL || length <= 0)
        return result;
    const uint8* s = reinterpret_cast<const uint8*>(text);
    result.reserve(static_cast<size_t>(length));
    for (int32 i = 0; i < length;) {
        int32 n = sequence_length(s + i, length - i);
        if (n == 0) {
            result += "\xef\xbf\xbd";
            // Skipping a single byte lets a good sequence right after a bad byte still be found.
            i++;
        } else {
            result.append(text + i, static_cast<size_t>(n));
            i += n;
        }
    }
    return result;
}

std::vector<uint32> code_points(const std::string& text) {
    std::vector<uint32> points;
    for (size_t i = 0; i < text.size();) {
        uint8 c = static_cast<uint8>(text[i]);
        size_t n = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : 2;
        uint32 code = n == 1 ? c : c & (0x7f >> n);
        for (size_t k = 1; k < n && i + k < text.size(); k++)
            code = (code << 6) | (static_cast<uint8>(text[i + k]) & 0x3f);
        points.push_back(code);
        i += n;
    }
    return points;
}

} // namespace BPrivate
