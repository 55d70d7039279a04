// The cost of putting a window's published pixels on its window surface, without a screen:
// after a tick (four single pixels far apart) and for the whole game window, in the usual
// 32-bit format of the screen and in a 16-bit one, at scale 1 and 2.
#include <benchmark/benchmark.h>

#include "display/sdl/SurfaceCopy.h"

#include <vector>

namespace {

using BPrivate::IntRect;

const int32 kWidth = 601;
const int32 kHeight = 441;

void BM_CopyToSurface(benchmark::State& state, Uint32 format, int32 scale, bool whole) {
    std::vector<uint32> pixels(static_cast<size_t>(kWidth) * kHeight, 0xffffff);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth * scale, kHeight * scale,
                                                          SDL_BITSPERPIXEL(format), format);
    if (surface == NULL) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    // Where the heads of four players might be.
    std::vector<IntRect> changed = {IntRect(60, 63, 60, 63), IntRect(540, 63, 540, 63),
                                    IntRect(60, 393, 60, 393), IntRect(540, 393, 540, 393)};
    if (whole)
        changed.assign(1, IntRect(0, 0, kWidth - 1, kHeight - 1));
    BPrivate::PublishedPixels published{pixels.data(), kWidth, kHeight, kWidth};
    for (auto _ : state) {
        std::vector<SDL_Rect> written =
            BPrivate::copy_to_surface(published, changed, scale, surface);
        benchmark::DoNotOptimize(written.data());
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(surface);
}

#define COPY(name, format, scale, whole)                                                           \
    BENCHMARK_CAPTURE(BM_CopyToSurface, name, format, scale, whole)                                \
        ->Repetitions(5)                                                                           \
        ->ReportAggregatesOnly(true)

COPY(tick_XRGB8888_x1, SDL_PIXELFORMAT_XRGB8888, 1, false);
COPY(whole_XRGB8888_x1, SDL_PIXELFORMAT_XRGB8888, 1, true);
COPY(tick_XRGB8888_x2, SDL_PIXELFORMAT_XRGB8888, 2, false);
COPY(whole_XRGB8888_x2, SDL_PIXELFORMAT_XRGB8888, 2, true);
COPY(tick_RGB565_x1, SDL_PIXELFORMAT_RGB565, 1, false);
COPY(whole_RGB565_x1, SDL_PIXELFORMAT_RGB565, 1, true);
COPY(whole_RGB565_x2, SDL_PIXELFORMAT_RGB565, 2, true);
COPY(whole_ARGB8888_x1, SDL_PIXELFORMAT_ARGB8888, 1, true);

} // namespace

BENCHMARK_MAIN();
