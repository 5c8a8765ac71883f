/*
 * Turns a run of UTF-8 text into a picture computed purely from its code points, so the same run
 * gives the same pixels. Draw logs the request, decodes the run, splits it into grapheme clusters
 * and gives each one a cell of equal width. Pictographs fill their cell in the colour buffer,
 * while other clusters are inked into the alpha buffer as a frame, code point bits, mark dots and
 * Arabic joins. Both buffers share one size and are indexed by row, then column.
 */
#include "ui/headless/HeadlessSystemText.h"

#include "ui/runtime/Utf8.h"
#include "ui/text/Graphemes.h"

#include <algorithm>

namespace {

std::u32string Decode(std::string_view utf8) {
    std::u32string out;
    while (!utf8.empty()) {
        const std::size_t length = Utf8::SequenceLength(utf8);
        // A length of 0 means no valid sequence starts here: one byte becomes U+FFFD and decoding
        // resumes at the next, so the loop always advances.
        if (length == 0) {
            out += U'\uFFFD';
            utf8.remove_prefix(1);
            continue;
        }
        // The shift leaves just the lead byte's payload bits: for E2 82 AC, length 3 gives mask
        // 0x0F and 2, then 0x82, then 0x20AC.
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

bool IsPrivateUse(char32_t c) {
    return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
}

bool IsArabicLetter(char32_t c) {
    return c >= 0x0620 && c <= 0x064A;
}

} // namespace

std::uint32_t THeadlessSystemText::PictographColour(char32_t c) {
    const std::uint32_t mixed = std::uint32_t(c) * 2654435761u;
    return 0xFF000000u | ((mixed >> 8) & 0xFFFFFFu);
}

std::optional<TSystemTextImage> THeadlessSystemText::Draw(const TSystemTextRun& run) {
    // Logged before any early return, so refused runs also show up in Requests.
    FRequests.push_back(
        {std::string(run.Utf8), run.RightToLeft, run.Bold, run.PixelSize, run.Scale});
    const std::u32string text = Decode(run.Utf8);
    if (!FFonts || text.empty() || std::any_of(text.begin(), text.end(), IsPrivateUse))
        return std::nullopt;

    const int s = std::max(1, run.Scale);
    const int em = std::max(1, run.PixelSize) * s;
    const int cell = std::max(2, CellWidth(em));
    const int ascent = em * 3 / 4;
    std::vector<std::pair<std::size_t, std::size_t>> clusters;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = Graphemes::ClusterEnd(text, start);
        clusters.emplace_back(start, end);
        start = end;
    }
    TSystemTextImage image;
    image.Advance = int(clusters.size()) * cell;
    image.Width = image.Advance;
    image.Height = em;
    // Rows count down from the top, so the baseline lies at row ascent of the buffer.
    image.Top = -ascent;
    image.Alpha.assign(std::size_t(image.Width) * image.Height, 0);
    auto ink = [&](int x, int y) {
        if (x >= 0 && x < image.Width && y >= 0 && y < image.Height)
            image.Alpha[std::size_t(y) * image.Width + x] = 255;
    };
    for (std::size_t k = 0; k < clusters.size(); ++k) {
        const auto [first, end] = clusters[k];
        const char32_t base = text[first];
        // Clusters stay in logical order and only their place is mirrored: the first of three goes
        // to place 2 when right to left.
        const std::size_t place = run.RightToLeft ? clusters.size() - 1 - k : k;
        const int x0 = int(place) * cell;
        if (Graphemes::IsExtendedPictographic(base) || (base >= 0x1F1E6 && base <= 0x1F1FF)) {
            // Colour stays empty unless the run holds a pictograph, whose cell keeps alpha 0.
            if (image.Colour.empty())
                image.Colour.assign(image.Alpha.size(), 0);
            std::uint32_t colour = PictographColour(base);
            // Mixing in the rest of the cluster sets sequences apart from their base alone; the
            // mask keeps the pixel opaque.
            for (std::size_t i = first + 1; i < end; ++i)
                colour ^= PictographColour(text[i]) & 0x00FFFFFFu;
            for (int y = s; y < ascent; ++y)
                for (int x = x0; x < x0 + cell - s; ++x)
                    image.Colour[std::size_t(y) * image.Width + x] = colour;
            continue;
        }
        // The frame, and the code point's lowest bits in a grid of four by four.
        const int right = x0 + cell - s - 1, bottom = ascent - 1;
        for (int x = x0; x <= right; ++x)
            for (int t = 0; t < s; ++t) {
                ink(x, t);
                ink(x, bottom - t);
            }
        for (int y = 0; y <= bottom; ++y)
            for (int t = 0; t < s; ++t) {
                ink(x0 + t, y);
                ink(right - t, y);
            }
        const int innerWidth = right - x0 + 1 - 2 * s, innerHeight = ascent - 2 * s;
        for (int bit = 0; bit < 16; ++bit)
            if ((base >> bit) & 1) {
                const int gx = bit % 4, gy = bit / 4;
                // Multiplying before dividing makes the blocks tile without gaps: an inner height
                // of 10 splits at 0, 2, 5, 7 and 10.
                for (int y = s + gy * innerHeight / 4; y < s + (gy + 1) * innerHeight / 4; ++y)
                    for (int x = x0 + s + gx * innerWidth / 4;
                         x < x0 + s + (gx + 1) * innerWidth / 4; ++x)
                        ink(x, y);
            }
        // A dot below the baseline for each mark on the character.
        int marks = 0;
        for (std::size_t i = first + 1; i < end; ++i) {
            if (Graphemes::BreakOf(text[i]) != Graphemes::TBreak::Extend || text[i] == U'\u200C')
                continue;
            // With em 16 and scale 1, dots land on rows 13 and 15; a third, at row 17, is clipped
            // by ink.
            const int top = ascent + s + marks++ * 2 * s;
            for (int y = top; y < top + s; ++y)
                for (int x = x0 + s; x < x0 + 2 * s; ++x)
                    ink(x, y);
        }
        // The stroke that joins it to the next Arabic letter of the run.
        if (IsArabicLetter(base) && k + 1 < clusters.size() && IsArabicLetter(text[end]) &&
            !std::count(text.begin() + std::ptrdiff_t(first), text.begin() + std::ptrdiff_t(end),
                        U'\u200C')) {
            // Bridges the gap of s pixels between cells and touches the neighbour's frame, which
            // lies to the left in a right-to-left run.
            const int from = run.RightToLeft ? x0 - s : right + 1;
            for (int x = from; x < from + s + 1; ++x)
                for (int t = 0; t < s; ++t)
                    ink(x, bottom - t);
        }
    }
    return image;
}
