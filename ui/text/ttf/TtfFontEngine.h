#pragma once

#include "ui/text/FontEngine.h"
#include "ui/text/TextMaskCache.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>

typedef struct _TTF_Font TTF_Font;

// Renders the class library's two faces with SDL2_ttf from Liberation Sans, which the program
// carries inside it: Arial is the regular style, the system font the bold one. It needs
// SDL_ttf only, not SDL's video, so every back end can draw text with it. At a scale above 1
// a line is rendered by SDL_ttf at that multiple of the size, on the baseline of the first size
// scaled, in the box of the line at the first size scaled: SDL_ttf lays it out for the larger
// size, so a glyph may stand a device pixel or two off its scaled place.
//
// A rendered mask stays where it is until it has been the least recently used of the cache
// for CacheCapacity other texts, so a caller may keep the reference while it draws.
class TTtfFontEngine : public TFontEngine {
public:
    static constexpr std::size_t CacheCapacity = TTextMaskCache::Capacity;

    // Throws std::runtime_error when SDL_ttf cannot start or a font cannot be read.
    TTtfFontEngine();
    ~TTtfFontEngine() override;
    TTtfFontEngine(const TTtfFontEngine&) = delete;
    TTtfFontEngine& operator=(const TTtfFontEngine&) = delete;

    // SDL_ttf sizes fonts at 72 dots per inch, where a point is a pixel and the point size is
    // the em square: the line's height without the font's internal leading, that is the
    // character height. So the point size is the face's character height in pixels.
    static int PointSize(TFontFace face);

    using TFontEngine::Render;
    int LineHeight(TFontFace face) override;
    int TextWidth(TFontFace face, std::string_view utf8) override;
    const TTextMask& Render(TFontFace face, std::string_view utf8, int scale) override;

    std::size_t CachedMasks() const { return FCache.Size(); }

private:
    TTF_Font* Font(TFontFace face) const;
    // The face at a multiple of its size, opened when first asked for.
    TTF_Font* Font(TFontFace face, int scale);
    TTextMask RenderMask(TFontFace face, const std::string& utf8, int scale);

    TTF_Font* FSystem = nullptr;
    TTF_Font* FArial = nullptr;
    std::map<std::pair<TFontFace, int>, TTF_Font*> FScaled;
    TTextMaskCache FCache;
};
