// The bidirectional algorithm on lines of a left-to-right paragraph: right-to-left names in a
// sentence shown in their visual order, with numbers, brackets, overrides and white space.

#include "ui/text/Bidi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The characters that the algorithm sets aside: they show nothing, and have no place.
bool SetAside(char32_t c) {
    using C = Bidi::TClass;
    const C k = Bidi::ClassOf(c);
    return k == C::BN || k == C::LRE || k == C::RLE || k == C::LRO || k == C::RLO || k == C::PDF;
}

// The line as it is shown from left to right, mirrored where it runs right to left.
std::u32string Shown(const std::u32string& line) {
    const std::vector<std::uint8_t> levels = Bidi::Levels(line);
    std::u32string shown;
    for (std::size_t i : Bidi::VisualOrder(levels))
        if (!SetAside(line[i]))
            shown += levels[i] % 2 ? Bidi::Mirrored(line[i]) : line[i];
    return shown;
}

struct TCase {
    const char* What;
    std::u32string Logical;
    // Leaves out what SetAside drops, so an expected text can be shorter than its logical one.
    std::u32string Visual;
};

class BidiLines : public testing::TestWithParam<TCase> {};

// Hebrew: \u05D3 dalet, \u05D5 vav, \u05D9 yod, \u05E1 samekh, \u05DB kaf, \u05D4 he,
// \u05DF final nun. Arabic: \u062D hah, \u0633 seen, \u0646 noon; digits \u0661 one, \u0662 two.
const TCase Lines[] = {
    {"a Latin sentence stays as it is", U"It seems Jeb and Abner Vorn",
     U"It seems Jeb and Abner Vorn"},
    {"a Hebrew name is shown right to left inside the sentence",
     U"It seems \u05D9\u05D5\u05E1\u05D9 and Abner",
     U"It seems \u05D9\u05E1\u05D5\u05D9 and Abner"},
    {"the words of a name of two keep their order from the right",
     U"Well, \u05D3\u05E1 \u05DB\u05D4\u05DF!", U"Well, \u05DF\u05D4\u05DB \u05E1\u05D3!"},
    {"an Arabic name is shown right to left", U"Terrible work!  \u062D\u0633\u0646, you",
     U"Terrible work!  \u0646\u0633\u062D, you"},
    {"digits after a Hebrew name read left to right, on its left", U"Well, \u05D3\u05E1 42, you",
     U"Well, 42 \u05E1\u05D3, you"},
    {"Arabic digits after an Arabic name read left to right, on its left",
     U"x \u062D\u0633\u0646 \u0661\u0662 y", U"x \u0661\u0662 \u0646\u0633\u062D y"},
    {"brackets around the second word of a Hebrew name are mirrored with it",
     U"Cousin \u05D3\u05E1 (\u05DB\u05D4\u05DF)!", U"Cousin (\u05DF\u05D4\u05DB) \u05E1\u05D3!"},
    {"brackets around a whole Hebrew name stay with the sentence", U"Cousin (\u05D9\u05E1)!",
     U"Cousin (\u05E1\u05D9)!"},
    {"a right-to-left override reverses Latin letters", U"ab\u202Ecd\u202C", U"abdc"},
    {"a left-to-right override keeps Hebrew letters as stored", U"\u202D\u05D3\u05D5\u202C",
     U"\u05D3\u05D5"},
    {"a right-to-left isolate holds a Latin word apart from the Hebrew beside it",
     U"\u05D3 \u2067ab\u2069 \u05D5", U"\u05D5 \u2069ab\u2067 \u05D3"},
    {"white space at the end of the line stays at the end", U"ab \u05D3\u05D5  ",
     U"ab \u05D5\u05D3  "},
    {"a paragraph separator starts a new paragraph", U"\u05D3\u05D5\u2029\u05D9\u05E1",
     U"\u05D5\u05D3\u2029\u05E1\u05D9"},
};

// Take the Hebrew name followed by 42: the name and the space after it get level 1, the digits
// level 2, the rest 0. Reversing the digits and then the whole run from level 1 up turns the
// digits twice, so 42 reads as stored but stands left of the name.
TEST_P(BidiLines, AreShownInTheirVisualOrder) {
    EXPECT_EQ(Shown(GetParam().Logical), GetParam().Visual);
}

INSTANTIATE_TEST_SUITE_P(Cases, BidiLines, testing::ValuesIn(Lines),
                         [](const testing::TestParamInfo<TCase>& info) {
                             std::string name;
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, and refuses duplicates. "a Latin sentence stays as it is"
                             // becomes "aLatinsentencestaysasitis", so two descriptions must
                             // differ in more than spaces and punctuation.
                             for (const char* c = info.param.What; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

TEST(Bidi, GivesTheClassesAndMirrorsOfTheCharacterDatabase) {
    using C = Bidi::TClass;
    // Each bidirectional class appears at least once. The emoji and U+10FFFF also try the lookup
    // above the 16-bit range, up to the last code point.
    const std::pair<char32_t, C> classes[] = {
        {U'A', C::L},        {U'\u05D0', C::R},      {U'\u0627', C::AL},  {U'7', C::EN},
        {U'+', C::ES},       {U'#', C::ET},          {U'\u0661', C::AN},  {U',', C::CS},
        {U'\u0301', C::NSM}, {U'\u200D', C::BN},     {U'\u2029', C::B},   {U'\t', C::S},
        {U' ', C::WS},       {U'!', C::ON},          {U'\u202A', C::LRE}, {U'\u202D', C::LRO},
        {U'\u202B', C::RLE}, {U'\u202E', C::RLO},    {U'\u202C', C::PDF}, {U'\u2066', C::LRI},
        {U'\u2067', C::RLI}, {U'\u2068', C::FSI},    {U'\u2069', C::PDI}, {U'\U0001F600', C::ON},
        {U'\u30B2', C::L},   {U'\U0010FFFF', C::BN},
    };
    for (const auto& [c, expected] : classes)
        EXPECT_EQ(Bidi::ClassOf(c), expected) << std::hex << std::uint32_t(c);
    EXPECT_EQ(Bidi::Mirrored(U'('), U')');
    EXPECT_EQ(Bidi::Mirrored(U'\u00BB'), U'\u00AB');
    // A character without a mirror comes back unchanged. Shown relies on this, as it passes
    // letters at odd levels through Mirrored too.
    EXPECT_EQ(Bidi::Mirrored(U'a'), U'a');
}

TEST(Bidi, TellsWhichLinesNeedReordering) {
    for (const std::u32string& line :
         {std::u32string(U"Jeb"), std::u32string(U"Z\u00FC\u0142 42"),
          std::u32string(U"\u30B2\u30FC\u30E0 \U0001F600"), std::u32string(U"O\u2019Brien")})
        EXPECT_FALSE(Bidi::NeedsReordering(line));
    // One trigger is enough, even with no right-to-left letter: an Arabic digit alone, or an
    // override or isolate before Latin text.
    for (const std::u32string& line :
         {std::u32string(U"a \u05D3"), std::u32string(U"\u0627"), std::u32string(U"\u0661"),
          std::u32string(U"\u202Eab"), std::u32string(U"\u2067ab")})
        EXPECT_TRUE(Bidi::NeedsReordering(line));
}

TEST(Bidi, ReordersNothingAndKeepsEveryIndexOnce) {
    EXPECT_TRUE(Bidi::Levels(U"").empty());
    EXPECT_TRUE(Bidi::VisualOrder({}).empty());
    // Embeddings deeper than the algorithm allows are ignored rather than overflowing.
    std::u32string deep;
    // Nothing closes these embeddings. Each one raises the level to the next odd number, 1, 3, 5
    // and so on, until the 63rd reaches 125, the deepest allowed.
    for (int i = 0; i < 200; ++i)
        deep += U"\u202B\u05D3";
    const std::vector<std::uint8_t> levels = Bidi::Levels(deep);
    ASSERT_EQ(levels.size(), deep.size());
    for (std::uint8_t level : levels)
        EXPECT_LE(level, 126);
    std::vector<std::size_t> order = Bidi::VisualOrder(levels);
    // Once sorted, each index must equal its position; a repeated one, as in 0, 0, 2, fails at
    // position 1.
    std::sort(order.begin(), order.end());
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i], i);
}

} // namespace
