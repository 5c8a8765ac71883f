// Frames copied into SDL surfaces of every pixel format a window may have, exactly.

#include "ui/sdl/SdlSurfaceBlit.h"
#include "SdlFixture.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <iterator>
#include <string>

namespace {

// Checks that a blit writes exactly the asked part of a frame, clipped to the surface, and leaves
// the pixels around it alone. One test body runs for each listed format: it fills a surface with a
// marker colour, blits, and compares the surface read back with a bitmap put together by CopyRect.
struct TFormatCase {
    const char* Name;
    Uint32 Format;
};

class SdlSurfaceBlit : public testing::TestWithParam<TFormatCase> {};

INSTANTIATE_TEST_SUITE_P(Formats, SdlSurfaceBlit,
                         testing::Values(TFormatCase{"XRGB8888", SDL_PIXELFORMAT_XRGB8888},
                                         TFormatCase{"ARGB8888", SDL_PIXELFORMAT_ARGB8888},
                                         TFormatCase{"ABGR8888", SDL_PIXELFORMAT_ABGR8888},
                                         TFormatCase{"BGR24", SDL_PIXELFORMAT_BGR24},
                                         TFormatCase{"RGB24", SDL_PIXELFORMAT_RGB24},
                                         TFormatCase{"RGB565", SDL_PIXELFORMAT_RGB565},
                                         TFormatCase{"Index8", SDL_PIXELFORMAT_INDEX8}),
                         [](const testing::TestParamInfo<TFormatCase>& info) {
                             // GoogleTest builds the test's name from this, so each Name must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(info.param.Name);
                         });

// Colours that every one of these formats holds exactly.
constexpr TColor Palette[] = {clBlack, clWhite,  clRed,           RGB(0, 255, 0),
                              clBlue,  clYellow, RGB(255, 0, 255)};

TEST_P(SdlSurfaceBlit, CopiesTheRectangleExactly) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 9, 7, 0, GetParam().Format);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    // Only the indexed format has a palette. It must be filled before SDL_MapRGB below, which can
    // only pick among the entries present.
    if (surface->format->palette) {
        SDL_Color colors[std::size(Palette)];
        for (std::size_t i = 0; i < std::size(Palette); ++i)
            colors[i] = {Uint8(Palette[i] >> 16), Uint8(Palette[i] >> 8), Uint8(Palette[i]), 255};
        SDL_SetPaletteColors(surface->format->palette, colors, 0, int(std::size(Palette)));
    }
    const TColor marker = RGB(255, 0, 255);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 0, 255));
    TBitmap frame(9, 7);
    // The remainder is taken by 6, not 7, which leaves out the last colour, the marker: a pixel
    // that was not copied can't pass for a copied one.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            frame.SetPixel(x, y, Palette[std::size_t(x + 2 * y) % (std::size(Palette) - 1)]);

    // Columns 3 to 12 are asked for and 3 to 8 exist, so 6 columns of rows 2 to 4 change.
    TRect area{3, 2, 10, 3}; // reaches past the right edge
    BlitToSurface(frame, area, surface);

    TBitmap expected(9, 7, marker);
    expected.CopyRect(frame, area);
    EXPECT_EQ(ReadSurface(surface), expected);
    if (SDL_ISPIXELFORMAT_ALPHA(surface->format->format)) {
        Uint8 r, g, b, a;
        Uint32 pixel = 0;
        // The pixel at column 3, row 2, the first one copied; the formats with alpha listed here
        // take 4 bytes a pixel.
        std::memcpy(&pixel, static_cast<Uint8*>(surface->pixels) + 2 * surface->pitch + 3 * 4, 4);
        SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
        EXPECT_EQ(a, 255);
    }
    SDL_FreeSurface(surface);
}

} // namespace
