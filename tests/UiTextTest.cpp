// The run time's text and numbers: short strings cut at 255, exact comparison, decimal text,
// the random generator and its seeding, word wrap.

#include "ui/headless/BlockFontEngine.h"
#include "ui/runtime/RunTime.h"
#include "ui/runtime/ShortString.h"
#include "ui/runtime/Utf8.h"
#include "ui/text/WordWrap.h"

#include <gtest/gtest.h>
#include <set>

TEST(ShortString, JoiningCutsAfterThe255thCharacter) {
    TShortString name(std::string(250, 'n'));
    TShortString joined = name + ", WATCH OUT!!";
    EXPECT_EQ(joined.Length(), 255u);
    // The name leaves room for 5 of the 13 characters added: a comma, a blank and "WAT".
    EXPECT_EQ(joined.Str(), std::string(250, 'n') + ", WAT");
    // A 255-character name is kept whole; one more is cut.
    EXPECT_EQ(TShortString(std::string(255, 'a')).Length(), 255u);
    // The 256th character is dropped silently; being too long is not an error.
    EXPECT_EQ(TShortString(std::string(256, 'a')).Length(), 255u);
    // Cutting counts characters and never splits one.
    std::string accents;
    // Each of these characters takes two bytes, so the 300 of them make 600 bytes, and counting
    // bytes would give a different cut.
    for (int i = 0; i < 300; ++i)
        accents += "\xC3\xA9";
    TShortString cut(accents);
    EXPECT_EQ(cut.Length(), 255u);
    // 255 characters of two bytes each. A cut at 255 bytes would have split the 128th character.
    EXPECT_EQ(cut.Str().size(), 510u);
    // The one-byte "x" shifts the others by a byte and pushes the last character out whole: 1 +
    // 254 * 2 = 509 bytes remain.
    EXPECT_TRUE(Utf8::IsValid((TShortString("x") + cut).Str()));
}

TEST(ShortString, ComparisonIsExactAndCaseSensitive) {
    EXPECT_TRUE(TShortString("YEEEE-HAH!!!") == "YEEEE-HAH!!!");
    // A trailing blank counts; nothing is trimmed before comparing.
    EXPECT_FALSE(TShortString("YEEEE-HAH!!! ") == "YEEEE-HAH!!!");
    EXPECT_FALSE(TShortString("yeeee-hah!!!") == "YEEEE-HAH!!!");
}

TEST(Utf8, InvalidSequencesAreFoundAndReplaced) {
    struct TCase {
        const char* Text;
        bool Valid;
    };
    const TCase cases[] = {
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC3", false},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},
        {"\xF5\x80\x80\x80", false},
        {"\xE6\xBC", false},
        {"\x80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Utf8::IsValid(c.Text), c.Valid);
        // Whatever goes in, valid or not, the sanitized text must be valid.
        EXPECT_TRUE(Utf8::IsValid(Utf8::Sanitize(c.Text)));
    }
}

TEST(RunTime, DecimalText) {
    // The list includes both ends of the 16-bit range. -32768 has no positive counterpart in 16
    // bits, so a conversion that negates the value in that type would fail on it.
    const std::pair<std::int16_t, const char*> cases[] = {
        {0, "0"},           {10, "10"},       {-5, "-5"},        {2001, "2001"},
        {-12000, "-12000"}, {32767, "32767"}, {-32768, "-32768"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(IntToStr(value), text);
}

TEST(RunTime, RandomStaysInRangeAndCoversIt) {
    TRandomGenerator generator;
    // Random draws from the generator installed here. It is a local object, so it is uninstalled
    // at the end of the test.
    SetRandomGenerator(&generator);
    generator.Seed(12345);
    std::set<int> seen;
    // Each of the 50 values comes up about 100 times in 5000 draws, and the fixed seed makes every
    // run the same.
    for (int i = 0; i < 5000; ++i) {
        int value = Random(50);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 50);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 50u);
    // The same seed gives the same sequence; another seed another one.
    generator.Seed(7);
    int a = Random(20000), b = Random(20000);
    generator.Seed(7);
    EXPECT_EQ(Random(20000), a);
    EXPECT_EQ(Random(20000), b);
    SetRandomGenerator(nullptr);
}

TEST(RunTime, RandomizeSeedsFromTheTimeOfDay) {
    TRandomGenerator generator;
    SetRandomGenerator(&generator);
    std::int64_t clock = 1000;
    // The source reads clock by reference, so assigning to it below changes the seed that the next
    // Randomize takes.
    SetTimeOfDaySource([&] { return clock; });
    Randomize();
    int first = Random(20000);
    clock = 1001;
    Randomize();
    int second = Random(20000);
    // Going back to the first time must bring back the first number: the seed depends on the clock
    // alone.
    clock = 1000;
    Randomize();
    EXPECT_EQ(Random(20000), first);
    EXPECT_NE(first, second);
    // The source refers to a local variable and must not stay installed after the test.
    SetTimeOfDaySource(nullptr);
    SetRandomGenerator(nullptr);
}

TEST(WordWrap, BreaksAtBlanksAndInsideWordsTooLongForTheLine) {
    TBlockFontEngine fonts;
    // 7 pixels a character: a 70-pixel line holds 10.
    auto lines = WordWrap(fonts, TFontFace::System, "Play again? Yes or no", 70);
    // "Play again?" has 11 characters, one too many, so "Play" stands alone; "again? Yes" fills
    // its line with exactly 10. The blank at a break belongs to neither line.
    EXPECT_EQ(lines, (std::vector<std::string>{"Play", "again? Yes", "or no"}));
    lines = WordWrap(fonts, TFontFace::System, std::string(25, 'W'), 70);
    EXPECT_EQ(lines, (std::vector<std::string>{std::string(10, 'W'), std::string(10, 'W'),
                                               std::string(5, 'W')}));
    // A newline ends the line even though "one two" would fit in 70 pixels.
    lines = WordWrap(fonts, TFontFace::System, "one\ntwo", 70);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
    // A long word of multi-byte characters is broken between characters.
    std::string cjk;
    // Twelve characters of three bytes each: ten go on the first line and two on the second.
    for (int i = 0; i < 12; ++i)
        cjk += "\xE6\xBC\xA2";
    lines = WordWrap(fonts, TFontFace::System, cjk, 70);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Utf8::Length(lines[0]), 10u);
    EXPECT_TRUE(Utf8::IsValid(lines[1]));
}
