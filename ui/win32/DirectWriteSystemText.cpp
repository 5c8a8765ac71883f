#include "ui/win32/DirectWriteSystemText.h"

#include "ui/win32/Utf16.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <dwrite_2.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// A COM pointer that releases what it holds.
template <typename T> class TCom {
public:
    TCom() = default;
    ~TCom() { Reset(); }
    TCom(const TCom&) = delete;
    TCom& operator=(const TCom&) = delete;
    T* operator->() const { return FPointer; }
    T* Get() const { return FPointer; }
    explicit operator bool() const { return FPointer != nullptr; }
    T** Out() {
        Reset();
        return &FPointer;
    }
    void Reset() {
        if (FPointer)
            FPointer->Release();
        FPointer = nullptr;
    }

private:
    T* FPointer = nullptr;
};

// The text of a run as DirectWrite's font fallback reads it.
class TTextSource : public IDWriteTextAnalysisSource {
public:
    explicit TTextSource(const std::wstring& text) : FText(text) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == __uuidof(IUnknown) || id == __uuidof(IDWriteTextAnalysisSource)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // It lives on the stack of the call that uses it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTextAtPosition(UINT32 position, const WCHAR** text,
                                                UINT32* length) override {
        const bool inside = position < FText.size();
        *text = inside ? FText.c_str() + position : nullptr;
        *length = inside ? UINT32(FText.size() - position) : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTextBeforePosition(UINT32 position, const WCHAR** text,
                                                    UINT32* length) override {
        const bool inside = position > 0 && position <= FText.size();
        *text = inside ? FText.c_str() : nullptr;
        *length = inside ? position : 0;
        return S_OK;
    }
    DWRITE_READING_DIRECTION STDMETHODCALLTYPE GetParagraphReadingDirection() override {
        return DWRITE_READING_DIRECTION_LEFT_TO_RIGHT;
    }
    HRESULT STDMETHODCALLTYPE GetLocaleName(UINT32, UINT32* length, const WCHAR** name) override {
        *name = L"";
        *length = UINT32(FText.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetNumberSubstitution(UINT32, UINT32* length,
                                                    IDWriteNumberSubstitution** s) override {
        *s = nullptr;
        *length = UINT32(FText.size());
        return S_OK;
    }

private:
    const std::wstring& FText;
};

// A picture that DirectWrite draws into: a bitmap of GDI's, white on black or on white.
struct TTarget {
    TCom<IDWriteBitmapRenderTarget> Target;
    const BYTE* Bits = nullptr;
    int Stride = 0;

    // Fills it with the background, and finds its pixels.
    void Clear(COLORREF background, int width, int height) {
        HDC dc = Target->GetMemoryDC();
        const RECT all{0, 0, width, height};
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        DIBSECTION section{};
        GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof section, &section);
        Bits = static_cast<const BYTE*>(section.dsBm.bmBits);
        Stride = section.dsBm.bmWidthBytes;
    }
    // The pixel at (x, y), 0x00RRGGBB, once the drawing is done (GdiFlush).
    DWORD Pixel(int x, int y) const {
        return reinterpret_cast<const DWORD*>(Bits + std::ptrdiff_t(y) * Stride)[x] & 0xFFFFFF;
    }
};

// Draws each glyph run of a layout: runs of colour glyphs, layer after layer in their colours,
// on the two colour targets; all other runs in white on the coverage target.
class TRenderer : public IDWriteTextRenderer {
public:
    TRenderer(IDWriteFactory* factory, IDWriteFactory2* factory2, IDWriteRenderingParams* params,
              TTarget& coverage, TTarget& onBlack, TTarget& onWhite)
        : FFactory(factory), FFactory2(factory2), FParams(params), FCoverage(coverage),
          FOnBlack(onBlack), FOnWhite(onWhite) {}

    bool Coloured() const { return FColoured; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == __uuidof(IUnknown) || id == __uuidof(IDWritePixelSnapping) ||
            id == __uuidof(IDWriteTextRenderer)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE IsPixelSnappingDisabled(void*, BOOL* disabled) override {
        *disabled = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentTransform(void*, DWRITE_MATRIX* m) override {
        *m = {1, 0, 0, 1, 0, 0};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelsPerDip(void*, FLOAT* pixels) override {
        *pixels = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE mode,
                                           const DWRITE_GLYPH_RUN* run,
                                           const DWRITE_GLYPH_RUN_DESCRIPTION* description,
                                           IUnknown*) override {
        TCom<IDWriteColorGlyphRunEnumerator> layers;
        if (FFactory2 && FFactory2->TranslateColorGlyphRun(x, y, run, description, mode, nullptr, 0,
                                                           layers.Out()) == S_OK) {
            BOOL more = FALSE;
            while (SUCCEEDED(layers->MoveNext(&more)) && more) {
                const DWRITE_COLOR_GLYPH_RUN* layer = nullptr;
                if (FAILED(layers->GetCurrentRun(&layer)))
                    break;
                const float ox = layer->baselineOriginX, oy = layer->baselineOriginY;
                // A layer without a colour of its own is drawn in the text's.
                if (layer->paletteIndex == 0xFFFF) {
                    FCoverage.Target->DrawGlyphRun(ox, oy, mode, &layer->glyphRun, FParams,
                                                   RGB(255, 255, 255), nullptr);
                    continue;
                }
                auto channel = [](float v) { return BYTE(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
                const COLORREF colour = RGB(channel(layer->runColor.r), channel(layer->runColor.g),
                                            channel(layer->runColor.b));
                FOnBlack.Target->DrawGlyphRun(ox, oy, mode, &layer->glyphRun, FParams, colour,
                                              nullptr);
                FOnWhite.Target->DrawGlyphRun(ox, oy, mode, &layer->glyphRun, FParams, colour,
                                              nullptr);
                FColoured = true;
            }
            return S_OK;
        }
        return FCoverage.Target->DrawGlyphRun(x, y, mode, run, FParams, RGB(255, 255, 255),
                                              nullptr);
    }
    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT, FLOAT, const DWRITE_UNDERLINE*,
                                            IUnknown*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH*,
                                                IUnknown*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT, FLOAT, IDWriteInlineObject*, BOOL,
                                               BOOL, IUnknown*) override {
        return S_OK;
    }

private:
    IDWriteFactory* FFactory;
    IDWriteFactory2* FFactory2;
    IDWriteRenderingParams* FParams;
    TTarget& FCoverage;
    TTarget& FOnBlack;
    TTarget& FOnWhite;
    bool FColoured = false;
};

// The characters of UTF-16 text, and where each starts.
std::vector<std::pair<char32_t, UINT32>> Characters(const std::wstring& text) {
    std::vector<std::pair<char32_t, UINT32>> out;
    for (UINT32 i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            out.emplace_back(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00), i);
            ++i;
        } else {
            out.emplace_back(c, i);
        }
    }
    return out;
}

// Characters that a font needs no glyph of (joiners, direction controls, variation
// selectors, tags).
bool SteersOnly(char32_t c) {
    return (c >= 0x200C && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

constexpr const wchar_t* BaseFamily = L"Arial";

} // namespace

// DirectWrite stays loaded until the program ends: its objects are released before then.
class TDirectWriteSystemText::TImpl {
public:
    bool Load();
    bool Loaded() const { return FFactory.Get() != nullptr; }
    std::optional<TSystemTextImage> Draw(const TSystemTextRun& run);

private:
    // A family of the installed fonts that has the character, where the system's fallback
    // has none; empty if no font has it.
    const std::wstring& LastResort(char32_t c, DWRITE_FONT_WEIGHT weight);
    static std::wstring FamilyName(IDWriteFont* font);
    // For each stretch of the text that the system's fallback finds no font for, the family
    // that has it: false if some character has no font at all.
    bool Families(const std::wstring& text, DWRITE_FONT_WEIGHT weight,
                  std::vector<std::pair<DWRITE_TEXT_RANGE, std::wstring>>& families);
    bool MakeTarget(TTarget& target, COLORREF background, int width, int height);

    bool FTried = false;
    TCom<IDWriteFactory> FFactory;
    TCom<IDWriteFactory2> FFactory2; // Windows 8.1 on: the fallback and colour glyphs
    TCom<IDWriteGdiInterop> FGdi;
    TCom<IDWriteRenderingParams> FParams;
    TCom<IDWriteFontCollection> FFonts;
    TCom<IDWriteFontFallback> FFallback;
    std::map<std::pair<char32_t, int>, std::wstring> FLastResorts;
};

bool TDirectWriteSystemText::TImpl::Load() {
    if (FTried)
        return Loaded();
    FTried = true;
    HMODULE library = LoadLibraryW(L"dwrite.dll");
    using TCreate = HRESULT(WINAPI*)(DWRITE_FACTORY_TYPE, REFIID, IUnknown**);
    auto create = library ? reinterpret_cast<TCreate>(reinterpret_cast<void*>(
                                GetProcAddress(library, "DWriteCreateFactory")))
                          : nullptr;
    TCom<IDWriteFactory> factory;
    if (!create || FAILED(create(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                 reinterpret_cast<IUnknown**>(factory.Out()))))
        return false;
    if (FAILED(factory->GetGdiInterop(FGdi.Out())) ||
        FAILED(factory->GetSystemFontCollection(FFonts.Out(), FALSE)) ||
        FAILED(factory->CreateCustomRenderingParams(1.0f, 0.0f, 0.0f, DWRITE_PIXEL_GEOMETRY_FLAT,
                                                    DWRITE_RENDERING_MODE_NATURAL_SYMMETRIC,
                                                    FParams.Out())))
        return false;
    if (SUCCEEDED(factory->QueryInterface(__uuidof(IDWriteFactory2),
                                          reinterpret_cast<void**>(FFactory2.Out()))))
        FFactory2->GetSystemFontFallback(FFallback.Out());
    *FFactory.Out() = factory.Get();
    factory->AddRef();
    return true;
}

std::wstring TDirectWriteSystemText::TImpl::FamilyName(IDWriteFont* font) {
    TCom<IDWriteFontFamily> family;
    TCom<IDWriteLocalizedStrings> names;
    UINT32 length = 0;
    if (FAILED(font->GetFontFamily(family.Out())) || FAILED(family->GetFamilyNames(names.Out())) ||
        FAILED(names->GetStringLength(0, &length)))
        return {};
    std::wstring name(length + 1, L'\0');
    if (FAILED(names->GetString(0, name.data(), length + 1)))
        return {};
    name.resize(length);
    return name;
}

const std::wstring& TDirectWriteSystemText::TImpl::LastResort(char32_t c,
                                                              DWRITE_FONT_WEIGHT weight) {
    const auto key = std::make_pair(c, int(weight));
    auto found = FLastResorts.find(key);
    if (found != FLastResorts.end())
        return found->second;
    std::wstring& family = FLastResorts[key];
    const UINT32 count = FFonts->GetFontFamilyCount();
    for (UINT32 i = 0; i < count && family.empty(); ++i) {
        TCom<IDWriteFontFamily> candidate;
        TCom<IDWriteFont> font;
        BOOL has = FALSE;
        if (FAILED(FFonts->GetFontFamily(i, candidate.Out())) ||
            FAILED(candidate->GetFirstMatchingFont(weight, DWRITE_FONT_STRETCH_NORMAL,
                                                   DWRITE_FONT_STYLE_NORMAL, font.Out())) ||
            FAILED(font->HasCharacter(UINT32(c), &has)) || !has)
            continue;
        family = FamilyName(font.Get());
    }
    return family;
}

bool TDirectWriteSystemText::TImpl::Families(
    const std::wstring& text, DWRITE_FONT_WEIGHT weight,
    std::vector<std::pair<DWRITE_TEXT_RANGE, std::wstring>>& families) {
    if (!FFallback)
        return true; // before Windows 8.1 the layout's own fallback is all there is
    const auto characters = Characters(text);
    TTextSource source(text);
    // The family of the text before, which a character that only steers its neighbours (a
    // joiner) stays in, so that the font shapes it with them.
    std::wstring previous;
    for (UINT32 at = 0; at < text.size();) {
        UINT32 mapped = 0;
        TCom<IDWriteFont> font;
        FLOAT scale = 1;
        if (FAILED(FFallback->MapCharacters(
                &source, at, UINT32(text.size() - at), FFonts.Get(), BaseFamily, weight,
                DWRITE_FONT_STYLE_NORMAL, DWRITE_FONT_STRETCH_NORMAL, &mapped, font.Out(), &scale)))
            return false;
        // Some fallbacks map nothing at a character that only steers others.
        const UINT32 end = std::min<UINT32>(at + std::max<UINT32>(mapped, 1), UINT32(text.size()));
        if (font) {
            previous = FamilyName(font.Get());
            at = end;
            continue;
        }
        for (const auto& [c, position] : characters) {
            if (position < at || position >= end)
                continue;
            const UINT32 length = c >= 0x10000 ? 2 : 1;
            const std::wstring family =
                SteersOnly(c) && !previous.empty() ? previous : LastResort(c, weight);
            if (family.empty()) {
                if (SteersOnly(c))
                    continue;
                return false;
            }
            if (!families.empty() && families.back().second == family &&
                families.back().first.startPosition + families.back().first.length == position)
                families.back().first.length += length;
            else
                families.push_back({{position, length}, family});
            previous = family;
        }
        at = end;
    }
    return true;
}

bool TDirectWriteSystemText::TImpl::MakeTarget(TTarget& target, COLORREF background, int width,
                                               int height) {
    if (FAILED(FGdi->CreateBitmapRenderTarget(nullptr, UINT32(width), UINT32(height),
                                              target.Target.Out())))
        return false;
    target.Target->SetPixelsPerDip(1);
    TCom<IDWriteBitmapRenderTarget1> grayscale;
    if (SUCCEEDED(target.Target->QueryInterface(__uuidof(IDWriteBitmapRenderTarget1),
                                                reinterpret_cast<void**>(grayscale.Out()))))
        grayscale->SetTextAntialiasMode(DWRITE_TEXT_ANTIALIAS_MODE_GRAYSCALE);
    target.Clear(background, width, height);
    return target.Bits != nullptr;
}

std::optional<TSystemTextImage> TDirectWriteSystemText::TImpl::Draw(const TSystemTextRun& run) {
    if (!Load())
        return std::nullopt;
    // The run is laid out in its direction as it is stored: the class library has ordered it
    // already. A right-to-left paragraph orders a right-to-left run as it stands; a
    // left-to-right run is held so by an override, or DirectWrite's own bidirectional
    // algorithm would turn round what right-to-left letters it has (Hebrew that the player
    // held left to right). An override on a right-to-left run would do the same, but wine's
    // shaper then parts the last Arabic letter from the others.
    const std::wstring stored = WideFromUtf8(run.Utf8);
    if (stored.empty())
        return std::nullopt;
    const std::wstring text = run.RightToLeft ? stored : L"\u202D" + stored;
    const DWRITE_FONT_WEIGHT weight =
        run.Bold ? DWRITE_FONT_WEIGHT_BOLD : DWRITE_FONT_WEIGHT_NORMAL;
    std::vector<std::pair<DWRITE_TEXT_RANGE, std::wstring>> families;
    if (!Families(text, weight, families))
        return std::nullopt;

    const float size = float(std::max(1, run.PixelSize) * std::max(1, run.Scale));
    TCom<IDWriteTextFormat> format;
    TCom<IDWriteTextLayout> layout;
    if (FAILED(FFactory->CreateTextFormat(BaseFamily, nullptr, weight, DWRITE_FONT_STYLE_NORMAL,
                                          DWRITE_FONT_STRETCH_NORMAL, size, L"", format.Out())) ||
        FAILED(FFactory->CreateTextLayout(text.c_str(), UINT32(text.size()), format.Get(),
                                          100000.0f, size * 4, layout.Out())))
        return std::nullopt;
    layout->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
    layout->SetReadingDirection(run.RightToLeft ? DWRITE_READING_DIRECTION_RIGHT_TO_LEFT
                                                : DWRITE_READING_DIRECTION_LEFT_TO_RIGHT);
    for (const auto& [range, family] : families)
        layout->SetFontFamilyName(family.c_str(), range);
    DWRITE_TEXT_METRICS metrics{};
    DWRITE_LINE_METRICS line{};
    UINT32 lines = 0;
    if (FAILED(layout->GetMetrics(&metrics)) || FAILED(layout->GetLineMetrics(&line, 1, &lines)))
        return std::nullopt;

    // Room around the run for ink that reaches beyond its box; the pen at (pad, baseline).
    const int pad = int(size) + 2;
    const int width = int(std::ceil(metrics.widthIncludingTrailingWhitespace)) + 2 * pad;
    const int height = int(std::ceil(line.height)) + 2 * pad;
    const int baseline = pad + int(std::lround(line.baseline));
    TTarget coverage, onBlack, onWhite;
    if (!MakeTarget(coverage, RGB(0, 0, 0), width, height) ||
        !MakeTarget(onBlack, RGB(0, 0, 0), width, height) ||
        !MakeTarget(onWhite, RGB(255, 255, 255), width, height))
        return std::nullopt;
    TRenderer renderer(FFactory.Get(), FFactory2.Get(), FParams.Get(), coverage, onBlack, onWhite);
    if (FAILED(layout->Draw(nullptr, &renderer, float(pad) - metrics.left,
                            float(baseline) - line.baseline)))
        return std::nullopt;
    GdiFlush();

    // What was drawn, cut to its ink.
    std::vector<std::uint8_t> alpha(std::size_t(width) * height);
    std::vector<std::uint32_t> colour(renderer.Coloured() ? alpha.size() : 0);
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            alpha[i] = BYTE(coverage.Pixel(x, y) >> 8);
            if (renderer.Coloured()) {
                // Premultiplied colour is what was drawn on black; its cover, how far the
                // white showed through less.
                const DWORD black = onBlack.Pixel(x, y), white = onWhite.Pixel(x, y);
                const int a = 255 - (int((white >> 8) & 0xFF) - int((black >> 8) & 0xFF));
                if (a > 0)
                    colour[i] = std::uint32_t(std::clamp(a, 0, 255)) << 24 | black;
            }
            if (alpha[i] || (!colour.empty() && colour[i])) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    TSystemTextImage image;
    image.Advance = int(std::lround(metrics.widthIncludingTrailingWhitespace));
    if (right < 0)
        return image; // nothing but blanks
    image.Left = left - pad;
    image.Top = top - baseline;
    image.Width = right - left + 1;
    image.Height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            image.Alpha.push_back(alpha[i]);
            if (!colour.empty())
                image.Colour.push_back(colour[i]);
        }
    return image;
}

TDirectWriteSystemText::TDirectWriteSystemText() : F(std::make_unique<TImpl>()) {}

TDirectWriteSystemText::~TDirectWriteSystemText() = default;

std::optional<TSystemTextImage> TDirectWriteSystemText::Draw(const TSystemTextRun& run) {
    return F->Draw(run);
}

bool TDirectWriteSystemText::Loaded() const {
    return F->Loaded();
}
