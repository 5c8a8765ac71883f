/*
 * Turns UTF-8 lines into alpha masks with SDL_ttf, from two fonts held in memory. The constructor
 * starts the library and opens both faces at their first size; larger multiples are opened on
 * demand and kept until the destructor. Render answers from the mask cache or has RenderMask draw
 * the line and stores the result. Measuring works at the first size, and the box of a scaled mask
 * is a multiple of that measure.
 */
#include "ui/text/ttf/TtfFontEngine.h"

#include "ui/text/ttf/EmbeddedFonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <stdexcept>

namespace {

TTF_Font* OpenEmbeddedFont(const unsigned char* data, std::size_t size, int pointSize) {
    // The stream reads the array in place, so the bytes must outlive the font. The 1 below hands
    // the stream to SDL_ttf, which closes it even when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pointSize) : nullptr;
    if (!font)
        throw std::runtime_error(std::string("cannot open the embedded font: ") + TTF_GetError());
    return font;
}

} // namespace

TTtfFontEngine::TTtfFontEngine() {
    if (TTF_Init() < 0)
        throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    // A constructor that throws gets no destructor call, so what was opened is released here.
    // FSystem is still null if the first font failed.
    try {
        FSystem = OpenEmbeddedFont(LiberationSansBold, LiberationSansBoldSize,
                                   PointSize(TFontFace::System));
        FArial = OpenEmbeddedFont(LiberationSansRegular, LiberationSansRegularSize,
                                  PointSize(TFontFace::Arial));
    } catch (...) {
        if (FSystem)
            TTF_CloseFont(FSystem);
        TTF_Quit();
        throw;
    }
}

TTtfFontEngine::~TTtfFontEngine() {
    // Fonts must be closed before TTF_Quit.
    for (auto& [key, font] : FScaled)
        TTF_CloseFont(font);
    TTF_CloseFont(FArial);
    TTF_CloseFont(FSystem);
    TTF_Quit();
}

int TTtfFontEngine::PointSize(TFontFace face) {
    return face == TFontFace::System ? 13 : 11;
}

TTF_Font* TTtfFontEngine::Font(TFontFace face) const {
    return face == TFontFace::System ? FSystem : FArial;
}

TTF_Font* TTtfFontEngine::Font(TFontFace face, int scale) {
    if (scale == 1)
        return Font(face);
    // Scale 1 never gets here, so no font is owned twice.
    TTF_Font*& font = FScaled[{face, scale}];
    if (!font) {
        const bool system = face == TFontFace::System;
        font = OpenEmbeddedFont(system ? LiberationSansBold : LiberationSansRegular,
                                system ? LiberationSansBoldSize : LiberationSansRegularSize,
                                PointSize(face) * scale);
    }
    return font;
}

int TTtfFontEngine::LineHeight(TFontFace face) {
    return TTF_FontHeight(Font(face));
}

int TTtfFontEngine::TextWidth(TFontFace face, std::string_view utf8) {
    if (utf8.empty())
        return 0;
    // A text drawn lately is measured by its mask: shaping it again costs as much as drawing.
    if (const TTextMask* mask = FCache.Peek(face, 1, utf8))
        return mask->Width;
    int width = 0, height = 0;
    if (TTF_SizeUTF8(Font(face), std::string(utf8).c_str(), &width, &height) < 0)
        return 0;
    return width;
}

const TTextMask& TTtfFontEngine::Render(TFontFace face, std::string_view utf8, int scale) {
    // Zero and negative scales share the cache entry of scale 1.
    scale = std::max(scale, 1);
    if (const TTextMask* mask = FCache.Find(face, scale, utf8))
        return *mask;
    return FCache.Add(face, scale, utf8, RenderMask(face, std::string(utf8), scale));
}

TTextMask TTtfFontEngine::RenderMask(TFontFace face, const std::string& utf8, int scale) {
    TTextMask mask;
    mask.Width = TextWidth(face, utf8) * scale;
    mask.Height = LineHeight(face) * scale;
    mask.Alpha.assign(std::size_t(mask.Width) * mask.Height, 0);
    // Empty text, or text that could not be measured, gives a mask with a height but no pixels.
    if (mask.Width == 0)
        return mask;

    TTF_Font* font = Font(face, scale);
    // The larger size's baseline goes where the first size's lies, scaled.
    const int shift = TTF_FontAscent(Font(face)) * scale - TTF_FontAscent(font);
    // A line of nothing but zero-width characters fails to render; it stays blank.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, utf8.c_str(), {255, 255, 255, 255});
    if (!rendered)
        return mask;
    // In this format alpha is the top byte of each pixel, which the loop's shift by 24 relies on.
    SDL_Surface* argb = rendered->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? rendered
                            : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb && SDL_LockSurface(argb) == 0) {
        const int width = std::min(mask.Width, argb->w);
        // With ascents of 12 and 23 at scale 2, shift is 24 - 23 = 1: surface row 0 lands on mask
        // row 1. A negative shift drops the surface's top rows.
        for (int y = std::max(0, shift); y < std::min(mask.Height, argb->h + shift); ++y) {
            // Pitch counts bytes and may include padding, hence the byte pointer.
            auto row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                       std::size_t(y - shift) * argb->pitch);
            std::uint8_t* out = mask.Alpha.data() + std::size_t(y) * mask.Width;
            for (int x = 0; x < width; ++x)
                out[x] = std::uint8_t(row[x] >> 24);
        }
        SDL_UnlockSurface(argb);
    }
    // Without a conversion both pointers are the same surface, which must be freed once.
    if (argb && argb != rendered)
        SDL_FreeSurface(argb);
    SDL_FreeSurface(rendered);
    return mask;
}
