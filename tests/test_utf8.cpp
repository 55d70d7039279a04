// Bytes made into well-formed UTF-8: what is kept, what becomes U+FFFD, and the code points
// read back.
#include "interface/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Three bytes long, a length the test divides by. It stands before kCases because the table's
// initialisers build their strings from it.
const std::string kBad = "\xef\xbf\xbd";

// An empty points means that the whole result is replacement characters, so the test works their
// number out itself.
struct Utf8Case {
    const char* what;
    std::string bytes;
    std::string valid;
    std::vector<uint32> points;
};

// The expected strings hold one replacement for each rejected byte, not one for each bad sequence:
// f4 90 80 80 gives four.
const std::vector<Utf8Case> kCases = {
    {"ASCII", "ab", "ab", {'a', 'b'}},
    {"two, three and four bytes",
     "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
     "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
     {0xe9, 0x20ac, 0x1f600}},
    {"the last code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf", {0x10ffff}},
    {"past the last code point", "\xf4\x90\x80\x80", kBad + kBad + kBad + kBad, {}},
    {"an overlong slash", "\xc0\xaf", kBad + kBad, {}},
    {"an overlong three-byte form", "\xe0\x80\xaf", kBad + kBad + kBad, {}},
    {"the first surrogate", "\xed\xa0\x80", kBad + kBad + kBad, {}},
    {"the last surrogate", "\xed\xbf\xbf", kBad + kBad + kBad, {}},
    {"just below the surrogates", "\xed\x9f\xbf", "\xed\x9f\xbf", {0xd7ff}},
    {"just above the surrogates", "\xee\x80\x80", "\xee\x80\x80", {0xe000}},
    {"a stray continuation byte",
     "a\x80"
     "b",
     "a" + kBad + "b",
     {'a', 0xfffd, 'b'}},
    {"a sequence cut short", "a\xe2\x82", "a" + kBad + kBad, {'a', 0xfffd, 0xfffd}},
    {"a byte that never starts one", "\xff", kBad, {0xfffd}},
    {"an embedded NUL", std::string("a\0b", 3), "a" + kBad + "b", {'a', 0xfffd, 'b'}},
};

TEST(Utf8Table, InvalidBytesBecomeReplacementCharacters) {
    for (const Utf8Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The length goes along explicitly because a case may hold a NUL: "a\0b" is three bytes,
        // and a terminated string would end after the first.
        std::string valid =
            BPrivate::valid_utf8(c.bytes.data(), static_cast<int32>(c.bytes.size()));
        EXPECT_EQ(valid, c.valid);
        std::vector<uint32> points = c.points;
        // An overlong slash gives six valid bytes, and 6 / 3 makes two expected code points.
        if (points.empty())
            points.assign(valid.size() / kBad.size(), 0xfffd);
        EXPECT_EQ(BPrivate::code_points(valid), points);
    }
}

} // namespace
