// The copy of the windows' published pixels onto window surfaces of every direct-colour
// format SDL gives a window: exact colours, a block per pixel at the screen's scale, only the
// changed rectangles, nothing read outside the picture and nothing written outside the
// surface (each surface's memory ends at its last byte, for the address sanitizer).
#include "display/sdl/SurfaceCopy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using BPrivate::cannot_copy_to;
using BPrivate::copy_to_surface;
using BPrivate::IntRect;
using BPrivate::PublishedPixels;

namespace {

// The game's colours, the menu bar's grey, and one whose channels all differ.
const uint32 kColours[] = {0xff00ff, 0x0000ff, 0x00ff00, 0xff7f00, 0xff0000,
                           0x000000, 0xffffff, 0xd8d8d8, 0x123456};
const size_t kColourCount = sizeof(kColours) / sizeof(kColours[0]);
// What the surfaces hold before a copy.
const uint8 kUntouched = 0xa5;
// A colour no pixel of the picture has: what lies between its rows.
const uint32 kBetweenRows = 0x010203;

// Every pixel differs from its four neighbours; the rows lie apart in memory, and the last
// ends where the buffer does.
struct Picture {
    int32 width;
    int32 height;
    int32 stride;
    std::vector<uint32> pixels;

    Picture(int32 w, int32 h)
        : width(w), height(h), stride(w + 3),
          pixels(static_cast<size_t>(stride) * (h - 1) + w, kBetweenRows) {
        for (int32 y = 0; y < h; y++) {
            for (int32 x = 0; x < w; x++)
                pixels[static_cast<size_t>(y) * stride + x] = Colour(x, y);
        }
    }
    static uint32 Colour(int32 x, int32 y) { return kColours[(x + 3 * y) % kColourCount]; }
    PublishedPixels Published() const { return {pixels.data(), width, height, stride}; }
};

// A surface over a buffer of exactly its rows, without padding.
struct Target {
    std::vector<uint8> bytes;
    SDL_Surface* surface;

    Target(Uint32 format, int w, int h)
        : bytes(static_cast<size_t>(w) * SDL_BYTESPERPIXEL(format) * h, kUntouched),
          surface(SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), w, h, SDL_BITSPERPIXEL(format),
                                                     w * SDL_BYTESPERPIXEL(format), format)) {}
    ~Target() { SDL_FreeSurface(surface); }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    const uint8* At(int x, int y) const {
        return bytes.data() + static_cast<size_t>(y) * surface->pitch +
               static_cast<size_t>(x) * surface->format->BytesPerPixel;
    }
    // The pixel as SDL reads it: little-endian bytes, on the machines this runs on.
    uint32 Pixel(int x, int y) const {
        uint32 value = 0;
        const uint8* at = At(x, y);
        for (int i = 0; i < surface->format->BytesPerPixel; i++)
            value |= static_cast<uint32>(at[i]) << (8 * i);
        return value;
    }
    bool Untouched(int x, int y) const {
        for (int i = 0; i < surface->format->BytesPerPixel; i++) {
            if (At(x, y)[i] != kUntouched)
                return false;
        }
        return true;
    }
};

// Whether a pixel shows a colour: its channels (and alpha, opaque) are SDL_MapRGB's; bits
// that are neither, like the unused byte of XBGR8888, carry nothing. SDL 2.26's SDL_MapRGB
// maps every colour to black in the 10-bit format, so each of its channels is checked to
// start with the colour's 8 bits.
bool shows(const SDL_PixelFormat* format, uint32 pixel, uint32 rgb) {
    uint8 r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    if (format->format == SDL_PIXELFORMAT_ARGB2101010)
        return pixel >> 30 == 3 && ((pixel >> 22) & 0xff) == r && ((pixel >> 12) & 0xff) == g &&
               ((pixel >> 2) & 0xff) == b;
    uint32 used = format->Rmask | format->Gmask | format->Bmask | format->Amask;
    return (pixel & used) == SDL_MapRGB(format, r, g, b);
}

std::string hex(uint32 value) {
    char text[16];
    snprintf(text, sizeof(text), "0x%08x", value);
    return text;
}

bool contains(const SDL_Rect& rect, int x, int y) {
    return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}

// Every pixel of the surface: where the picture's pixel under it (at the scale) is in a
// changed rectangle, it shows that pixel's colour and lies in a returned rectangle; every
// other pixel is untouched and lies in none.
::testing::AssertionResult copied(const Picture& picture, const std::vector<IntRect>& changed,
                                  int32 scale, const Target& target,
                                  const std::vector<SDL_Rect>& written) {
    const SDL_Surface* surface = target.surface;
    for (const SDL_Rect& rect : written) {
        if (rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0 ||
            rect.x + rect.w > surface->w || rect.y + rect.h > surface->h)
            return ::testing::AssertionFailure()
                   << "returned rectangle " << rect.x << "," << rect.y << " " << rect.w << "x"
                   << rect.h << " is empty or off the " << surface->w << "x" << surface->h
                   << " surface";
    }
    for (int y = 0; y < surface->h; y++) {
        for (int x = 0; x < surface->w; x++) {
            int32 px = x / scale, py = y / scale;
            bool wanted = false;
            for (const IntRect& rect : changed)
                wanted =
                    wanted || (px < picture.width && py < picture.height && rect.Contains(px, py));
            bool reported = false;
            for (const SDL_Rect& rect : written)
                reported = reported || contains(rect, x, y);
            std::string where = "at (" + std::to_string(x) + "," + std::to_string(y) + ")";
            if (wanted != reported)
                return ::testing::AssertionFailure()
                       << where
                       << (wanted ? " written but in no returned rectangle"
                                  : " in a returned rectangle but not changed");
            if (!wanted && !target.Untouched(x, y))
                return ::testing::AssertionFailure() << where << " written outside the changes";
            uint32 colour = Picture::Colour(px, py);
            if (wanted && !shows(surface->format, target.Pixel(x, y), colour))
                return ::testing::AssertionFailure()
                       << where << " is " << hex(target.Pixel(x, y)) << ", not colour "
                       << hex(colour) << " in " << SDL_GetPixelFormatName(surface->format->format);
        }
    }
    return ::testing::AssertionSuccess();
}

const Uint32 kFormats[] = {
    SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_XBGR8888,
    SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_RGB24,    SDL_PIXELFORMAT_BGR24,
    SDL_PIXELFORMAT_RGB565,   SDL_PIXELFORMAT_XRGB1555, SDL_PIXELFORMAT_ARGB2101010,
};

class SurfaceCopy : public ::testing::TestWithParam<std::tuple<Uint32, int32>> {
protected:
    Uint32 Format() const { return std::get<0>(GetParam()); }
    int32 Scale() const { return std::get<1>(GetParam()); }

    // Copies the changes of a 9x7 picture onto a surface of the given size in screen
    // pixels (by default the picture's at the scale) and checks every pixel of it.
    void Check(const std::vector<IntRect>& changed, int w = 0, int h = 0) {
        Picture picture(9, 7);
        Target target(Format(), w > 0 ? w : 9 * Scale(), h > 0 ? h : 7 * Scale());
        ASSERT_NE(target.surface, nullptr) << SDL_GetError();
        ASSERT_EQ(cannot_copy_to(target.surface), "");
        std::vector<SDL_Rect> written =
            copy_to_surface(picture.Published(), changed, Scale(), target.surface);
        EXPECT_TRUE(copied(picture, changed, Scale(), target, written));
    }
};

TEST_P(SurfaceCopy, whole_picture) {
    Check({IntRect(0, 0, 8, 6)});
}

TEST_P(SurfaceCopy, only_the_changed_rectangles) {
    // A single pixel, a block, two that overlap, one along the last row.
    Check({IntRect(4, 3, 4, 3), IntRect(1, 1, 2, 3), IntRect(5, 0, 7, 1), IntRect(6, 1, 8, 2),
           IntRect(0, 6, 8, 6)});
}

TEST_P(SurfaceCopy, nothing_changed_writes_nothing) {
    Check({});
}

TEST_P(SurfaceCopy, rectangles_beyond_the_picture_are_cut_to_it) {
    // The surface is larger than the picture: what lies beyond it stays as it was.
    Check({IntRect(-3, -2, 1, 1), IntRect(7, 5, 20, 12), IntRect(10, 0, 14, 3),
           IntRect(-5, -5, -1, 30)},
          12 * Scale(), 10 * Scale());
}

TEST_P(SurfaceCopy, rectangles_beyond_the_surface_are_cut_to_it) {
    // The surface is smaller than the picture at the scale and cuts blocks in two.
    int w = 6 * Scale() + Scale() / 2, h = 4 * Scale() + Scale() / 2;
    Check({IntRect(0, 0, 8, 6)}, w, h);
    Check({IntRect(5, 3, 8, 6), IntRect(2, 0, 3, 6)}, w, h);
}

// A window made larger than its frame: everything beyond the picture at its scale is the
// background, and the picture's own pixels are left alone.
TEST_P(SurfaceCopy, what_lies_beyond_the_picture_takes_the_background) {
    Picture picture(9, 7);
    int w = 12 * Scale(), h = 10 * Scale();
    Target target(std::get<0>(GetParam()), w, h);
    ASSERT_NE(target.surface, nullptr) << SDL_GetError();
    rgb_color grey = {216, 216, 216, 255};
    std::vector<SDL_Rect> painted =
        BPrivate::fill_outside(picture.Published(), Scale(), grey, target.surface);
    uint32 background = SDL_MapRGB(target.surface->format, 216, 216, 216);
    int64 area = 0;
    for (const SDL_Rect& rect : painted)
        area += static_cast<int64>(rect.w) * rect.h;
    EXPECT_EQ(area, static_cast<int64>(w) * h - 9 * Scale() * 7 * Scale()) << "painted once each";
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            bool beyond = x >= 9 * Scale() || y >= 7 * Scale();
            if (beyond)
                ASSERT_EQ(target.Pixel(x, y), background) << x << "," << y;
            else
                ASSERT_EQ(*target.At(x, y), kUntouched) << x << "," << y;
        }
    }
}

std::string name(const ::testing::TestParamInfo<SurfaceCopy::ParamType>& info) {
    std::string format = SDL_GetPixelFormatName(std::get<0>(info.param));
    return format.substr(strlen("SDL_PIXELFORMAT_")) + "_x" +
           std::to_string(std::get<1>(info.param));
}

// Up to 4, the largest scale a display picks, and 5 for any other.
INSTANTIATE_TEST_SUITE_P(Formats, SurfaceCopy,
                         ::testing::Combine(::testing::ValuesIn(kFormats),
                                            ::testing::Values(1, 2, 3, 4, 5)),
                         name);

TEST(SurfaceCheck, a_missing_surface_says_why) {
    SDL_SetError("Unknown window pixel format");
    std::string why = cannot_copy_to(nullptr);
    EXPECT_NE(why.find("Unknown window pixel format"), std::string::npos) << why;
}

TEST(SurfaceCheck, indexed_colours_cannot_show_the_picture) {
    Target target(SDL_PIXELFORMAT_INDEX8, 4, 4);
    ASSERT_NE(target.surface, nullptr) << SDL_GetError();
    std::string why = cannot_copy_to(target.surface);
    EXPECT_NE(why.find("indexed"), std::string::npos) << why;
}

} // namespace
