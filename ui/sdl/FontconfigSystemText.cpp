/*
 * Draws a run of text into one image with libraries opened at run time. Draw decodes the UTF-8,
 * picks a font for each grapheme cluster, merges neighbours of the same font into segments, shapes
 * and renders the segments while a shared pen advances, and composes the glyph pictures into one
 * bounding box. Font lists and faces are cached, and segments point into those lists. Load has to
 * succeed first, since the later steps call through its function table. A cluster without a font
 * or a failed segment abandons the whole run, while a glyph that cannot be loaded is left out.
 */
#include "ui/sdl/FontconfigSystemText.h"

#include "ui/runtime/Utf8.h"
#include "ui/text/Graphemes.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <freetype/freetype.h>
#include <freetype/ftsynth.h>
#include <ft2build.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The functions of the three libraries that are used, found in them at run time.
struct TFontLibraries {
    decltype(&FcInitLoadConfigAndFonts) InitLoadConfigAndFonts = nullptr;
    decltype(&FcConfigDestroy) ConfigDestroy = nullptr;
    decltype(&FcPatternCreate) PatternCreate = nullptr;
    decltype(&FcPatternDestroy) PatternDestroy = nullptr;
    decltype(&FcPatternAddString) PatternAddString = nullptr;
    decltype(&FcPatternAddInteger) PatternAddInteger = nullptr;
    decltype(&FcPatternGetString) PatternGetString = nullptr;
    decltype(&FcPatternGetInteger) PatternGetInteger = nullptr;
    decltype(&FcPatternGetBool) PatternGetBool = nullptr;
    decltype(&FcPatternGetCharSet) PatternGetCharSet = nullptr;
    decltype(&FcConfigSubstitute) ConfigSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) DefaultSubstitute = nullptr;
    decltype(&FcFontSort) FontSort = nullptr;
    decltype(&FcFontRenderPrepare) FontRenderPrepare = nullptr;
    decltype(&FcFontSetDestroy) FontSetDestroy = nullptr;
    decltype(&FcCharSetHasChar) CharSetHasChar = nullptr;

    decltype(&FT_Init_FreeType) InitFreeType = nullptr;
    decltype(&FT_Done_FreeType) DoneFreeType = nullptr;
    decltype(&FT_New_Face) NewFace = nullptr;
    decltype(&FT_Done_Face) DoneFace = nullptr;
    decltype(&FT_Set_Pixel_Sizes) SetPixelSizes = nullptr;
    decltype(&FT_Select_Size) SelectSize = nullptr;
    decltype(&FT_Load_Glyph) LoadGlyph = nullptr;
    decltype(&FT_Render_Glyph) RenderGlyph = nullptr;
    decltype(&FT_GlyphSlot_Embolden) GlyphSlotEmbolden = nullptr;

    decltype(&hb_buffer_create) BufferCreate = nullptr;
    decltype(&hb_buffer_destroy) BufferDestroy = nullptr;
    decltype(&hb_buffer_add_utf32) BufferAddUtf32 = nullptr;
    decltype(&hb_buffer_set_direction) BufferSetDirection = nullptr;
    decltype(&hb_buffer_guess_segment_properties) BufferGuessSegmentProperties = nullptr;
    decltype(&hb_buffer_get_glyph_infos) BufferGetGlyphInfos = nullptr;
    decltype(&hb_buffer_get_glyph_positions) BufferGetGlyphPositions = nullptr;
    decltype(&hb_shape) Shape = nullptr;
    decltype(&hb_ft_font_create_referenced) FtFontCreateReferenced = nullptr;
    decltype(&hb_ft_font_set_load_flags) FtFontSetLoadFlags = nullptr;
    decltype(&hb_font_destroy) FontDestroy = nullptr;
};

// Takes the function's type from the field it fills, so that field's declaration is the only check
// on the signature. A null library gives a null function and false, which lets LoadLibraries open
// all three before testing them.
template <typename TFunction> bool Find(void* library, const char* name, TFunction& function) {
    function = library ? reinterpret_cast<TFunction>(dlsym(library, name)) : nullptr;
    return function != nullptr;
}

// The libraries, or null where one of them or one of its functions is missing. They stay
// loaded until the program ends.
const TFontLibraries* LoadLibraries() {
    void* fc = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    void* ft = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
    void* hb = dlopen("libharfbuzz.so.0", RTLD_NOW | RTLD_LOCAL);
    // Static, because the caller keeps the pointer. The chain below stops at the first function
    // not found and leaves the later fields null, so the table is given out only when it is
    // complete.
    static TFontLibraries l;
    const bool found =
        Find(fc, "FcInitLoadConfigAndFonts", l.InitLoadConfigAndFonts) &&
        Find(fc, "FcConfigDestroy", l.ConfigDestroy) &&
        Find(fc, "FcPatternCreate", l.PatternCreate) &&
        Find(fc, "FcPatternDestroy", l.PatternDestroy) &&
        Find(fc, "FcPatternAddString", l.PatternAddString) &&
        Find(fc, "FcPatternAddInteger", l.PatternAddInteger) &&
        Find(fc, "FcPatternGetString", l.PatternGetString) &&
        Find(fc, "FcPatternGetInteger", l.PatternGetInteger) &&
        Find(fc, "FcPatternGetBool", l.PatternGetBool) &&
        Find(fc, "FcPatternGetCharSet", l.PatternGetCharSet) &&
        Find(fc, "FcConfigSubstitute", l.ConfigSubstitute) &&
        Find(fc, "FcDefaultSubstitute", l.DefaultSubstitute) &&
        Find(fc, "FcFontSort", l.FontSort) &&
        Find(fc, "FcFontRenderPrepare", l.FontRenderPrepare) &&
        Find(fc, "FcFontSetDestroy", l.FontSetDestroy) &&
        Find(fc, "FcCharSetHasChar", l.CharSetHasChar) &&
        Find(ft, "FT_Init_FreeType", l.InitFreeType) &&
        Find(ft, "FT_Done_FreeType", l.DoneFreeType) && Find(ft, "FT_New_Face", l.NewFace) &&
        Find(ft, "FT_Done_Face", l.DoneFace) && Find(ft, "FT_Set_Pixel_Sizes", l.SetPixelSizes) &&
        Find(ft, "FT_Select_Size", l.SelectSize) && Find(ft, "FT_Load_Glyph", l.LoadGlyph) &&
        Find(ft, "FT_Render_Glyph", l.RenderGlyph) &&
        Find(ft, "FT_GlyphSlot_Embolden", l.GlyphSlotEmbolden) &&
        Find(hb, "hb_buffer_create", l.BufferCreate) &&
        Find(hb, "hb_buffer_destroy", l.BufferDestroy) &&
        Find(hb, "hb_buffer_add_utf32", l.BufferAddUtf32) &&
        Find(hb, "hb_buffer_set_direction", l.BufferSetDirection) &&
        Find(hb, "hb_buffer_guess_segment_properties", l.BufferGuessSegmentProperties) &&
        Find(hb, "hb_buffer_get_glyph_infos", l.BufferGetGlyphInfos) &&
        Find(hb, "hb_buffer_get_glyph_positions", l.BufferGetGlyphPositions) &&
        Find(hb, "hb_shape", l.Shape) &&
        Find(hb, "hb_ft_font_create_referenced", l.FtFontCreateReferenced) &&
        Find(hb, "hb_ft_font_set_load_flags", l.FtFontSetLoadFlags) &&
        Find(hb, "hb_font_destroy", l.FontDestroy);
    return found ? &l : nullptr;
}

// Gives one element for each code point, so that cluster bounds, segments and HarfBuzz's item
// offsets can share the same indices. A malformed byte becomes one U+FFFD, as in Utf8::Sanitize.
std::u32string Decode(std::string_view utf8) {
    std::u32string out;
    while (!utf8.empty()) {
        const std::size_t length = Utf8::SequenceLength(utf8);
        if (length == 0) {
            out += U'\uFFFD';
            utf8.remove_prefix(1);
            continue;
        }
        // The mask drops the length marker of the lead byte. For E2 82 AC the length 3 gives 0x7F
        // >> 3 = 0x0F and leaves 2; the next bytes add six bits each, making 0x82 and then 0x20AC.
        char32_t c = length == 1
                         ? char32_t(static_cast<unsigned char>(utf8[0]))
                         : char32_t(static_cast<unsigned char>(utf8[0]) & (0x7Fu >> length));
        for (std::size_t i = 1; i < length; ++i)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
        out += c;
        utf8.remove_prefix(length);
    }
    return out;
}

// Characters that a font needs no glyph of to draw the cluster they are in: they steer how it
// is drawn (joiners, variation selectors, tags).
bool SteersOnly(char32_t c) {
    // Without this exception a font that lacks, say, U+FE0F itself would be passed over for a
    // cluster it can draw.
    return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

// Whether a cluster is shown as an emoji: a pictograph shown so by default or asked to be
// (U+FE0F), with a skin tone or joined to others, or a flag.
bool ShownAsEmoji(std::u32string_view cluster) {
    // The cluster must not be empty. U+FE0E, the request for the text form, is tested first and so
    // wins over the other signs of an emoji.
    const char32_t base = cluster.front();
    if (cluster.find(U'\uFE0E') != std::u32string_view::npos)
        return false;
    if (cluster.find(U'\uFE0F') != std::u32string_view::npos ||
        Graphemes::IsEmojiPresentation(base))
        return true;
    // A regional indicator counts even alone, but a pictograph that is text by default needs
    // something after it: U+2764 alone stays text, while U+2764 joined to another character by
    // U+200D is an emoji.
    return Graphemes::BreakOf(base) == Graphemes::TBreak::RegionalIndicator ||
           (Graphemes::IsExtendedPictographic(base) && cluster.size() > 1);
}

// A picture of a glyph, coverage or premultiplied colour, and where it lies.
struct TBitmapGlyph {
    int Left = 0, Top = 0, Width = 0, Height = 0; // Top: rows above the baseline
    // A finished glyph has Width * Height entries here, also when it is a colour one. Colour has
    // the same size or is empty, and Draw recognises a colour glyph by its not being empty.
    std::vector<std::uint8_t> Alpha;
    std::vector<std::uint32_t> Colour;
};

// A colour picture made smaller by factor (below 1), each pixel the average of what it covers.
TBitmapGlyph Shrunk(const TBitmapGlyph& in, double factor) {
    TBitmapGlyph out;
    out.Width = std::max(1, int(std::lround(in.Width * factor)));
    out.Height = std::max(1, int(std::lround(in.Height * factor)));
    out.Left = int(std::lround(in.Left * factor));
    out.Top = int(std::lround(in.Top * factor));
    out.Colour.assign(std::size_t(out.Width) * out.Height, 0);
    out.Alpha.assign(out.Colour.size(), 0);
    for (int y = 0; y < out.Height; ++y)
        for (int x = 0; x < out.Width; ++x) {
            // The source pixels under this output pixel. Shrinking 5 columns to 2 gives [0, 2) for
            // x = 0 and [2, 5) for x = 1, so the ranges meet without gap or overlap. The max keeps
            // one pixel in each range, so n below is not zero.
            const int x0 = x * in.Width / out.Width,
                      x1 = std::max(x0 + 1, (x + 1) * in.Width / out.Width);
            const int y0 = y * in.Height / out.Height,
                      y1 = std::max(y0 + 1, (y + 1) * in.Height / out.Height);
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint32_t p = in.Colour[std::size_t(sy) * in.Width + sx];
                    for (int k = 0; k < 4; ++k)
                        sum[k] += (p >> (8 * k)) & 0xFF;
                }
            const std::uint64_t n = std::uint64_t(x1 - x0) * (y1 - y0);
            std::uint32_t p = 0;
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives (7 + 2) / 4 = 2.
            // Because the colours are premultiplied, transparent pixels do not tint the average.
            for (int k = 0; k < 4; ++k)
                p |= std::uint32_t((sum[k] + n / 2) / n) << (8 * k);
            out.Colour[std::size_t(y) * out.Width + x] = p;
        }
    return out;
}

} // namespace

// Holds the function table, the caches and the handles taken from the libraries. Fonts, FontFor,
// FaceOf and Shape call through L, so they may run only after Load has returned true. Cached fonts
// stay until destruction, which lets TSegment hold plain pointers to them.
class TFontconfigSystemText::TImpl {
public:
    // Faces are closed before the FreeType library, because FT_Done_FreeType discards the faces
    // still open in it and closing them afterwards would touch freed memory. TFont's Font and
    // Characters belong to the sorted sets and are not released on their own.
    ~TImpl() {
        for (auto& [key, face] : FFaces)
            if (face.Face)
                L->DoneFace(face.Face);
        for (auto& [bold, fonts] : FLists)
            for (TFont& font : fonts)
                L->PatternDestroy(font.Prepared);
        for (FcPattern* pattern : FRequests)
            L->PatternDestroy(pattern);
        for (FcFontSet* set : FSets)
            L->FontSetDestroy(set);
        if (FFreeType)
            L->DoneFreeType(FFreeType);
        if (FConfig)
            L->ConfigDestroy(FConfig);
    }

    // Tries only once: FTried is set before the attempt, so a failure is remembered as a null L
    // and later runs do not search for the libraries again.
    bool Load() {
        if (FTried)
            return L != nullptr;
        FTried = true;
        L = LoadLibraries();
        if (!L)
            return false;
        FConfig = L->InitLoadConfigAndFonts();
        if (!FConfig || L->InitFreeType(&FFreeType) != 0) {
            L = nullptr;
            return false;
        }
        return true;
    }
    bool Loaded() const { return L != nullptr; }

    std::optional<TSystemTextImage> Draw(const TSystemTextRun& run);

private:
    // A font of fontconfig's list, with what rendering it takes.
    struct TFont {
        FcPattern* Font = nullptr;     // in the sorted set
        FcPattern* Prepared = nullptr; // with the request's settings applied (embolden ...)
        // Borrowed from Font's pattern, not a copy, so it lives as long as the sorted set does.
        FcCharSet* Characters = nullptr;
    };
    struct TFace {
        // Null until FaceOf has opened the file, and null again after a failed attempt, so an
        // entry in FFaces does not by itself mean an open face.
        FT_Face Face = nullptr;
        bool Embolden = false;
        bool Colour = false;
    };
    // One font's share of a run: characters [First, End) of it.
    struct TSegment {
        // Counted in code points of the decoded text, not in bytes.
        std::size_t First, End;
        const TFont* Font;
    };

    const std::vector<TFont>& Fonts(const char* family, bool bold);
    const TFont* FontFor(std::u32string_view cluster, bool bold);
    TFace* FaceOf(const TFont& font);
    bool Shape(const std::u32string& text, const TSegment& segment, bool rtl, int pixels,
               double& pen, std::vector<TBitmapGlyph>& out);

    // Points to the static table in LoadLibraries and is not owned; null also tells that loading
    // was not tried or failed.
    const TFontLibraries* L = nullptr;
    bool FTried = false;
    FcConfig* FConfig = nullptr;
    FT_Library FFreeType = nullptr;
    // Keyed by family and boldness. A std::map leaves its values in place when another list is
    // added, and a list does not grow once Fonts has filled it, so pointers to its fonts stay
    // valid.
    std::map<std::pair<std::string, bool>, std::vector<TFont>> FLists;
    std::vector<FcPattern*> FRequests;
    std::vector<FcFontSet*> FSets;
    // Keyed by the prepared pattern, which is made anew for each request. The same file reached
    // from the regular and the bold list therefore gets two faces, whose Embolden may differ.
    std::map<FcPattern*, TFace> FFaces;
};

// Gives the candidates for a family and weight in fontconfig's order of preference, building the
// list on the first call. The entry is created before the steps that can fail, so a failure leaves
// an empty list that is cached too, and FontFor then finds nothing in it.
const std::vector<TFontconfigSystemText::TImpl::TFont>&
TFontconfigSystemText::TImpl::Fonts(const char* family, bool bold) {
    auto key = std::make_pair(std::string(family), bold);
    auto found = FLists.find(key);
    if (found != FLists.end())
        return found->second;
    std::vector<TFont>& fonts = FLists[key];
    FcPattern* request = L->PatternCreate();
    if (!request)
        return fonts;
    FRequests.push_back(request);
    L->PatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    L->PatternAddInteger(request, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // The configuration's rules come first and the defaults then fill in what is still unset;
    // FcFontSort expects a request that went through both.
    L->ConfigSubstitute(FConfig, request, FcMatchPattern);
    L->DefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps fonts whose characters are all covered by earlier ones. Trimming would lose a
    // font needed for a whole cluster: if one font has the letter, the next the accent and a third
    // both, the third would be dropped.
    FcFontSet* set = L->FontSort(FConfig, request, FcFalse, nullptr, &result);
    if (!set)
        return fonts;
    FSets.push_back(set);
    for (int i = 0; i < set->nfont; ++i) {
        TFont font;
        font.Font = set->fonts[i];
        // FontFor decides by the character set alone, so a font without one is of no use to it.
        if (L->PatternGetCharSet(font.Font, FC_CHARSET, 0, &font.Characters) != FcResultMatch)
            continue;
        font.Prepared = L->FontRenderPrepare(FConfig, request, font.Font);
        if (font.Prepared)
            fonts.push_back(font);
    }
    return fonts;
}

// Chooses one font for the whole cluster, so that a letter and its marks are shaped together. The
// first pass wants every character except the steering ones, the second only the first character,
// and both try the emoji list first if there is one. Null makes Draw give up the run.
const TFontconfigSystemText::TImpl::TFont*
TFontconfigSystemText::TImpl::FontFor(std::u32string_view cluster, bool bold) {
    // A cluster made only of steering characters, such as a lone U+200D, satisfies the first font
    // tried.
    auto hasAll = [&](const TFont& font) {
        return std::all_of(cluster.begin(), cluster.end(), [&](char32_t c) {
            return SteersOnly(c) || L->CharSetHasChar(font.Characters, c);
        });
    };
    std::vector<const std::vector<TFont>*> lists;
    if (ShownAsEmoji(cluster))
        lists.push_back(&Fonts("emoji", false));
    lists.push_back(&Fonts("sans-serif", bold));
    for (const auto* fonts : lists)
        for (const TFont& font : *fonts)
            if (hasAll(font))
                return &font;
    // No font has every mark: the one with the letter draws what it can.
    for (const auto* fonts : lists)
        for (const TFont& font : *fonts)
            if (L->CharSetHasChar(font.Characters, cluster.front()))
                return &font;
    return nullptr;
}

// Opens the font's file on first use and returns the same face afterwards. Null means that the
// pattern names no file or FreeType could not open it; the entry then keeps a null Face, and the
// next call tries again.
TFontconfigSystemText::TImpl::TFace* TFontconfigSystemText::TImpl::FaceOf(const TFont& font) {
    TFace& face = FFaces[font.Prepared];
    if (face.Face)
        return &face;
    FcChar8* file = nullptr;
    int index = 0;
    if (L->PatternGetString(font.Prepared, FC_FILE, 0, &file) != FcResultMatch)
        return nullptr;
    // The result is not checked: without an index in the pattern the value stays 0, the first face
    // of the file. The embolden setting below falls back to FcFalse in the same way.
    L->PatternGetInteger(font.Prepared, FC_INDEX, 0, &index);
    if (L->NewFace(FFreeType, reinterpret_cast<const char*>(file), index, &face.Face) != 0) {
        face.Face = nullptr;
        return nullptr;
    }
    FcBool embolden = FcFalse;
    L->PatternGetBool(font.Prepared, FC_EMBOLDEN, 0, &embolden);
    face.Embolden = embolden == FcTrue;
    face.Colour = FT_HAS_COLOR(face.Face);
    return &face;
}

// Lays out one segment and appends its pictures to out, placed relative to the start of the run.
// It moves pen in place, so segments have to come in visual order from left to right. False means
// that the face or its size was not to be had.
bool TFontconfigSystemText::TImpl::Shape(const std::u32string& text, const TSegment& segment,
                                         bool rtl, int pixels, double& pen,
                                         std::vector<TBitmapGlyph>& out) {
    TFace* face = FaceOf(*segment.Font);
    if (!face)
        return false;
    FT_Face ft = face->Face;
    // A font of fixed sizes is drawn at the size nearest above and scaled to the one asked.
    double factor = 1;
    if (FT_IS_SCALABLE(ft)) {
        // A width of 0 means the same as the height.
        if (L->SetPixelSizes(ft, 0, FT_UInt(pixels)) != 0)
            return false;
    } else {
        if (ft->num_fixed_sizes <= 0)
            return false;
        // The smallest size not below the one asked for, else the largest.
        auto ppem = [ft](int i) { return ft->available_sizes[i].y_ppem; };
        int best = 0;
        for (int i = 1; i < ft->num_fixed_sizes; ++i) {
            // y_ppem is in 1/64 pixel, hence the 64. With sizes 32, 64 and 128 and 48 asked for,
            // 32 is below and gives way to 64, which 128 does not replace, so factor becomes 48 /
            // 64 = 0.75. With 200 asked for, each larger size wins and the search ends on 128.
            const bool bestBelow = ppem(best) < pixels * 64;
            if (bestBelow ? ppem(i) > ppem(best) : (ppem(i) >= pixels * 64 && ppem(i) < ppem(best)))
                best = i;
        }
        if (L->SelectSize(ft, best) != 0)
            return false;
        factor = double(pixels) / (double(ft->available_sizes[best].y_ppem) / 64.0);
    }
    // HarfBuzz and FT_Load_Glyph get the same flags, so that the advances fit the glyphs as they
    // are drawn.
    const FT_Int32 loadFlags = FT_LOAD_TARGET_LIGHT | (face->Colour ? FT_LOAD_COLOR : 0);
    // Made only after the size is set, because its scale is taken from the face's current size,
    // and made anew for each call, because the cached face serves runs of different sizes.
    hb_font_t* font = L->FtFontCreateReferenced(ft);
    hb_buffer_t* buffer = L->BufferCreate();
    L->FtFontSetLoadFlags(font, loadFlags);
    // The whole run is the context, so that letters join across a change of font.
    L->BufferAddUtf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), int(text.size()),
                      unsigned(segment.First), int(segment.End - segment.First));
    // Set before the guess, which fills in only what is unset. The run's own direction is thus
    // kept, and just the script and language are derived from the characters.
    L->BufferSetDirection(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    L->BufferGuessSegmentProperties(buffer);
    L->Shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    // Glyphs come in visual order, left to right even for right-to-left text, so adding the
    // advances moves the pen the right way in both directions.
    const hb_glyph_info_t* infos = L->BufferGetGlyphInfos(buffer, &count);
    const hb_glyph_position_t* positions = L->BufferGetGlyphPositions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        // Positions are in 1/64 pixel at the loaded size, and factor brings them to the size asked
        // for: an advance of 4096 with factor 0.75 moves the pen by 48 pixels.
        const double x = pen + positions[i].x_offset * factor / 64.0;
        const double y = positions[i].y_offset * factor / 64.0;
        // Moved before the glyph is loaded, so that a glyph skipped below still takes up its
        // space.
        pen += positions[i].x_advance * factor / 64.0;
        // After shaping, codepoint holds a glyph index of this font, no longer a character.
        if (L->LoadGlyph(ft, infos[i].codepoint, loadFlags) != 0)
            continue;
        FT_GlyphSlot slot = ft->glyph;
        // Has to come before rendering, which turns the outline into a bitmap; a glyph that is a
        // bitmap from the start has no outline to thicken.
        if (face->Embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            L->GlyphSlotEmbolden(slot);
        if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
            L->RenderGlyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        const FT_Bitmap& bitmap = slot->bitmap;
        TBitmapGlyph glyph;
        glyph.Left = slot->bitmap_left;
        glyph.Top = slot->bitmap_top;
        glyph.Width = int(bitmap.width);
        glyph.Height = int(bitmap.rows);
        const std::size_t size = std::size_t(glyph.Width) * glyph.Height;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
            glyph.Colour.resize(size);
            for (int row = 0; row < glyph.Height; ++row) {
                // Rows are found through pitch, since they can be padded beyond the bytes of their
                // pixels.
                const unsigned char* p = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
                // Packs the bytes B, G, R, A as 0xAARRGGBB; Draw later reads the alpha back with a
                // shift by 24.
                for (int col = 0; col < glyph.Width; ++col, p += 4)
                    glyph.Colour[std::size_t(row) * glyph.Width + col] =
                        std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[1]) << 8 | p[0];
            }
            if (factor < 1)
                glyph = Shrunk(glyph, factor);
            // Zero coverage keeps the colour glyph out of the mask, yet gives Draw's composing
            // loop an entry to read for each pixel. The size is taken after shrinking.
            glyph.Alpha.assign(glyph.Colour.size(), 0);
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ||
                   bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            glyph.Alpha.resize(size);
            for (int row = 0; row < glyph.Height; ++row) {
                const unsigned char* p = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
                // A mono bitmap has eight pixels to a byte, the leftmost in the highest bit:
                // column 10 is bit 5 of p[1]. It is widened to 0 or 255 to match grey coverage.
                for (int col = 0; col < glyph.Width; ++col)
                    glyph.Alpha[std::size_t(row) * glyph.Width + col] =
                        bitmap.pixel_mode == FT_PIXEL_MODE_GRAY
                            ? p[col]
                            : ((p[col / 8] >> (7 - col % 8)) & 1 ? 255 : 0);
            }
        } else {
            continue;
        }
        // Added after shrinking, because x and y are already in pixels of the size asked for. Both
        // Top and HarfBuzz's y offset grow upwards, so they add without a change of sign.
        glyph.Left += int(std::lround(x));
        glyph.Top += int(std::lround(y));
        out.push_back(std::move(glyph));
    }
    L->BufferDestroy(buffer);
    L->FontDestroy(font);
    return true;
}

// Returns the whole run or nothing, so the caller does not get a picture with parts missing for
// lack of a font. The image's Left and Top are relative to the start of the run and the baseline,
// with Top growing downwards.
std::optional<TSystemTextImage> TFontconfigSystemText::TImpl::Draw(const TSystemTextRun& run) {
    if (!Load())
        return std::nullopt;
    const std::u32string text = Decode(run.Utf8);
    // Each factor is raised to at least 1: size 12 at scale 2 gives 24 pixels, size 0 at scale 2
    // gives 2.
    const int pixels = std::max(1, run.PixelSize) * std::max(1, run.Scale);
    std::vector<TSegment> segments;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = Graphemes::ClusterEnd(text, start);
        const TFont* font = FontFor(std::u32string_view(text).substr(start, end - start), run.Bold);
        if (!font)
            return std::nullopt;
        // Cached fonts keep their addresses, so equal pointers mean the same font. Merging lets
        // HarfBuzz see neighbouring clusters together, as ligatures and kerning need.
        if (!segments.empty() && segments.back().Font == font)
            segments.back().End = end;
        else
            segments.push_back({start, end, font});
        start = end;
    }
    if (segments.empty())
        return std::nullopt;
    // A right-to-left run shows its last font's part first.
    if (run.RightToLeft)
        std::reverse(segments.begin(), segments.end());
    double pen = 0;
    std::vector<TBitmapGlyph> glyphs;
    for (const TSegment& segment : segments)
        if (!Shape(text, segment, run.RightToLeft, pixels, pen, glyphs))
            return std::nullopt;

    TSystemTextImage image;
    image.Advance = int(std::lround(pen));
    int left = 0, right = 0, top = 0, bottom = 0; // top and bottom below the baseline
    bool any = false;
    for (const TBitmapGlyph& g : glyphs) {
        // A blank such as a space has no pixels and counts only through Advance. If no glyph has
        // pixels, the image is 0 by 0 but still has its advance.
        if (g.Width == 0 || g.Height == 0)
            continue;
        if (!any) {
            // Starts the box at the first visible glyph, so that the origin is not drawn into it.
            // The sign turns rows above the baseline into rows below: Top 7 and Height 9 span -7
            // to 2.
            left = g.Left, right = g.Left + g.Width, top = -g.Top, bottom = -g.Top + g.Height;
            any = true;
        }
        left = std::min(left, g.Left);
        right = std::max(right, g.Left + g.Width);
        top = std::min(top, -g.Top);
        bottom = std::max(bottom, -g.Top + g.Height);
    }
    image.Left = left;
    image.Top = top;
    image.Width = right - left;
    image.Height = bottom - top;
    image.Alpha.assign(std::size_t(image.Width) * image.Height, 0);
    const bool colour = std::any_of(glyphs.begin(), glyphs.end(),
                                    [](const TBitmapGlyph& g) { return !g.Colour.empty(); });
    // Colour stays empty for a run of plain coverage.
    if (colour)
        image.Colour.assign(image.Alpha.size(), 0);
    for (const TBitmapGlyph& g : glyphs)
        for (int row = 0; row < g.Height; ++row)
            for (int col = 0; col < g.Width; ++col) {
                const std::size_t from = std::size_t(row) * g.Width + col;
                // Moves from run to image coordinates: with top = -7, a glyph whose Top is 5
                // begins in row -5 + 7 = 2. The box takes in each visible glyph, so the index
                // stays inside the image.
                const std::size_t to = std::size_t(-g.Top + row - top) * image.Width +
                                       std::size_t(g.Left + col - left);
                // Overlapping glyphs keep the stronger coverage instead of a sum, which could pass
                // 255.
                image.Alpha[to] = std::max(image.Alpha[to], g.Alpha[from]);
                // A fully transparent pixel leaves what an earlier glyph put there; others replace
                // it without blending.
                if (!g.Colour.empty() && g.Colour[from] >> 24)
                    image.Colour[to] = g.Colour[from];
            }
    return image;
}

TFontconfigSystemText::TFontconfigSystemText() : F(std::make_unique<TImpl>()) {}

// Defined here because unique_ptr needs the complete TImpl to destroy it.
TFontconfigSystemText::~TFontconfigSystemText() = default;

std::optional<TSystemTextImage> TFontconfigSystemText::Draw(const TSystemTextRun& run) {
    return F->Draw(run);
}

bool TFontconfigSystemText::Available() {
    return F->Load();
}

bool TFontconfigSystemText::Loaded() const {
    return F->Loaded();
}
