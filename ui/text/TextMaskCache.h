#pragma once

#include "ui/text/FontEngine.h"

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

// The lines a font engine rendered lately, most recently used first. A mask stays where it is
// until it has been the least recently used for Capacity other texts, so a caller may keep the
// reference while it draws.
class TTextMaskCache {
public:
    static constexpr std::size_t Capacity = 64;

    // The mask of the text at a scale, which becomes the most recently used; nullptr when not
    // cached.
    const TTextMask* Find(TFontFace face, int scale, std::string_view utf8);
    // The same without touching the order.
    const TTextMask* Peek(TFontFace face, int scale, std::string_view utf8) const;
    // Keeps the mask of a text not cached yet, forgetting the least recently used if full.
    const TTextMask& Add(TFontFace face, int scale, std::string_view utf8, TTextMask mask);
    std::size_t Size() const { return FEntries.size(); }

private:
    struct TEntry {
        std::string Key;
        TTextMask Mask;
    };
    static std::string Key(TFontFace face, int scale, std::string_view utf8);

    // List nodes never move, which keeps handed-out references valid.
    std::list<TEntry> FEntries;
    std::unordered_map<std::string_view, std::list<TEntry>::iterator> FIndex;
};
