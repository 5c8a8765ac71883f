/*
 * Keeps rendered masks in a list ordered by use, with a hash index whose keys are views into the
 * list's own entries, so both must change together.
 */
#include "ui/text/TextMaskCache.h"

std::string TTextMaskCache::Key(TFontFace face, int scale, std::string_view utf8) {
    std::string key;
    key.reserve(utf8.size() + 2);
    key += char(face);
    key += char(scale);
    key += utf8;
    return key;
}

const TTextMask* TTextMaskCache::Find(TFontFace face, int scale, std::string_view utf8) {
    auto found = FIndex.find(Key(face, scale, utf8));
    if (found == FIndex.end())
        return nullptr;
    // Splicing relinks the node without moving it, so the index's iterator stays valid.
    FEntries.splice(FEntries.begin(), FEntries, found->second);
    return &found->second->Mask;
}

const TTextMask* TTextMaskCache::Peek(TFontFace face, int scale, std::string_view utf8) const {
    auto found = FIndex.find(Key(face, scale, utf8));
    return found == FIndex.end() ? nullptr : &found->second->Mask;
}

const TTextMask& TTextMaskCache::Add(TFontFace face, int scale, std::string_view utf8,
                                     TTextMask mask) {
    if (FEntries.size() >= Capacity) {
        // Erased first, because the index's key views the string that pop_back destroys.
        FIndex.erase(FEntries.back().Key);
        FEntries.pop_back();
    }
    FEntries.push_front({Key(face, scale, utf8), std::move(mask)});
    FIndex.emplace(FEntries.front().Key, FEntries.begin());
    return FEntries.front().Mask;
}
