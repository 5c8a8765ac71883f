/*
 * Text is measured by counting characters and rendered as blocks into a mask, which is cached by
 * face, scale and text.
 */
#include "ui/headless/BlockFontEngine.h"

#include "ui/runtime/Utf8.h"

#include <algorithm>

int TBlockFontEngine::TextWidth(TFontFace, std::string_view utf8) {
    return int(Utf8::Length(utf8)) * CellWidth;
}

const TTextMask& TBlockFontEngine::Render(TFontFace face, std::string_view utf8, int scale) {
    scale = std::max(scale, 1);
    auto key = std::make_tuple(face, scale, std::string(utf8));
    auto it = FCache.find(key);
    if (it != FCache.end())
        return it->second;
    // Clearing ends the life of the masks handed out before, so a caller must not hold a returned
    // reference across another Render. Until then map entries stay in place when others are added.
    if (FCache.size() > 256)
        FCache.clear();
    TTextMask mask;
    mask.Width = TextWidth(face, utf8) * scale;
    mask.Height = LineHeight(face) * scale;
    mask.Alpha.assign(std::size_t(mask.Width) * mask.Height, 0);
    // Each character is a block with a one-pixel gap on the right, over the middle rows;
    // a blank is an empty cell.
    std::size_t index = 0, offset = 0;
    while (offset < utf8.size()) {
        std::size_t n = Utf8::SequenceLength(utf8.substr(offset));
        bool blank = utf8[offset] == ' ';
        // A sequence length of 0 still advances by one byte, or the loop would not end.
        offset += n ? n : 1;
        if (!blank)
            for (int y = 3 * scale; y < mask.Height - 3 * scale; ++y)
                for (int x = 0; x < (CellWidth - 1) * scale; ++x)
                    mask.Alpha[std::size_t(y) * mask.Width + index * CellWidth * scale + x] = 255;
        ++index;
    }
    return FCache.emplace(std::move(key), std::move(mask)).first->second;
}
