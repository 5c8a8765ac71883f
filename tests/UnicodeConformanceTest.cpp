// The bidirectional algorithm and the grapheme clusters against the Unicode Character
// Database's own test files (Debian's unicode-data): every line of a left-to-right paragraph
// in BidiCharacterTest.txt and BidiTest.txt, every case of GraphemeBreakTest.txt, and the
// character data of every code point as the database gives it.

#include "ui/text/Bidi.h"
#include "ui/text/Graphemes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using C = Bidi::TClass;

// TARNVEL_UCD has to be defined by the build as the directory of the database. The name may hold a
// subdirectory, as "auxiliary/GraphemeBreakTest.txt" does.
std::string File(const char* name) {
    return std::string(TARNVEL_UCD) + "/" + name;
}

// Empty fields between separators are kept, but getline gives none after a final separator: "a;;b"
// gives three fields and "a;b;" only two. Callers that check or index the fields rely on this.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(text);
    while (std::getline(in, field, separator))
        out.push_back(field);
    return out;
}

// Splits at runs of white space and drops it at both ends, so padding in a file's fields never
// makes a comparison fail.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

// The lines of a test file without comments; the file must be there.
std::vector<std::string> DataLines(const char* name) {
    std::ifstream in(File(name));
    // An ASSERT needs a function that returns void, so this one goes on. With an unreadable file
    // the list comes back empty, and the callers' lower limits on cases checked fail as well.
    EXPECT_TRUE(in) << "cannot read " << File(name) << " (Debian's unicode-data)";
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t") != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

// The classes whose characters the test files mark "x" and leave out of the visual order. The
// isolates (LRI, RLI, FSI, PDI) are not among them: they keep a level and a place.
bool SetAside(C c) {
    return c == C::BN || c == C::LRE || c == C::RLE || c == C::LRO || c == C::RLO || c == C::PDF;
}

// What the algorithm gives a line: "x" for a character set aside, else its level; and the
// visual order of the characters not set aside.
std::pair<std::vector<std::string>, std::vector<std::string>> Resolve(const std::u32string& line) {
    const std::vector<std::uint8_t> levels = Bidi::Levels(line);
    std::vector<std::string> shownLevels, order;
    for (std::size_t i = 0; i < line.size(); ++i)
        shownLevels.push_back(SetAside(Bidi::ClassOf(line[i])) ? "x" : std::to_string(levels[i]));
    // The order is worked out over the whole line and filtered afterwards, so the numbers stay
    // positions in the full text, which is how the files count them.
    for (std::size_t i : Bidi::VisualOrder(levels))
        if (!SetAside(Bidi::ClassOf(line[i])))
            order.push_back(std::to_string(i));
    return {shownLevels, order};
}

TEST(UnicodeConformance, BidiCharacterTestLinesOfLeftToRightParagraphs) {
    int checked = 0, failed = 0;
    for (const std::string& line : DataLines("BidiCharacterTest.txt")) {
        const std::vector<std::string> fields = Split(line, ';');
        // Stops the test at a malformed line, before fields[3] and fields[4] are read.
        ASSERT_EQ(fields.size(), 5u) << line;
        // Only an explicit left-to-right direction is taken. Lines that leave the direction to be
        // detected are skipped, even where it would come out left to right.
        if (Words(fields[1]) != std::vector<std::string>{"0"})
            continue;
        std::u32string text;
        for (const std::string& hex : Words(fields[0]))
            text += char32_t(std::stoul(hex, nullptr, 16));
        const auto [levels, order] = Resolve(text);
        ++checked;
        // The counter goes up only on a mismatch, because || and && stop early. Each failure is
        // counted, but just the first ten lines are printed.
        if ((levels != Words(fields[3]) || order != Words(fields[4])) && ++failed <= 10)
            ADD_FAILURE() << line;
    }
    EXPECT_EQ(failed, 0);
    // Keeps the test from passing on an empty or cut-off file, where nothing fails because nothing
    // is checked.
    EXPECT_GT(checked, 20000);
}

TEST(UnicodeConformance, BidiTestClassSequencesInLeftToRightParagraphs) {
    // BidiTest.txt names classes, not characters, so one character stands for each. The results
    // mean something only if Bidi::ClassOf gives each of these its class, which the last test
    // checks for every code point. A name not listed here makes at() throw.
    const std::map<std::string, char32_t> representative = {
        {"L", U'a'},        {"R", U'\u05D0'},   {"AL", U'\u0627'},  {"EN", U'1'},
        {"ES", U'+'},       {"ET", U'#'},       {"AN", U'\u0661'},  {"CS", U','},
        {"NSM", U'\u0300'}, {"BN", U'\u00AD'},  {"B", U'\u2029'},   {"S", U'\t'},
        {"WS", U' '},       {"ON", U'!'},       {"LRE", U'\u202A'}, {"LRO", U'\u202D'},
        {"RLE", U'\u202B'}, {"RLO", U'\u202E'}, {"PDF", U'\u202C'}, {"LRI", U'\u2066'},
        {"RLI", U'\u2067'}, {"FSI", U'\u2068'}, {"PDI", U'\u2069'},
    };
    // These live outside the loop because one @Levels or @Reorder line holds for all the cases
    // after it, until the next one replaces it.
    std::vector<std::string> levels, order;
    int checked = 0, failed = 0;
    for (const std::string& line : DataLines("BidiTest.txt")) {
        if (line.rfind("@Levels:", 0) == 0) {
            levels = Words(line.substr(8));
            continue;
        }
        if (line.rfind("@Reorder:", 0) == 0) {
            order = Words(line.substr(9));
            continue;
        }
        if (line[0] == '@')
            continue;
        const std::vector<std::string> fields = Split(line, ';');
        ASSERT_EQ(fields.size(), 2u) << line;
        // The second field is a set of bits, one for each paragraph direction the case applies to:
        // 7 & 2 is 2, so the case runs; 5 & 2 is 0, so it is skipped.
        if ((std::stoi(fields[1]) & 2) == 0)
            continue; // not a case of a left-to-right paragraph
        // The search below leaves out the last class, so "L B" is run and "L B R" is skipped.
        const std::vector<std::string> classes = Words(fields[0]);
        // A paragraph separator is a line's last character, or the test means one paragraph
        // across it, which no line of the class library is.
        if (std::find(classes.begin(), classes.end() - 1, "B") != classes.end() - 1)
            continue;
        std::u32string text;
        for (const std::string& name : classes)
            text += representative.at(name);
        const auto [ourLevels, ourOrder] = Resolve(text);
        ++checked;
        if ((ourLevels != levels || ourOrder != order) && ++failed <= 10)
            ADD_FAILURE() << line;
    }
    EXPECT_EQ(failed, 0);
    EXPECT_GT(checked, 100000);
}

TEST(UnicodeConformance, GraphemeBreakTestCases) {
    int checked = 0, failed = 0;
    for (const std::string& line : DataLines("auxiliary/GraphemeBreakTest.txt")) {
        // "÷ 0020 × 0308 ÷": a break (÷) or none (×) between the characters.
        std::u32string text;
        // Offsets into the text where a break must fall, both ends included. The sample above
        // pushes 0, adds two characters, then pushes 2, giving {0, 2}.
        std::vector<std::size_t> expected;
        for (const std::string& word : Words(line)) {
            if (word == "\xC3\xB7")
                expected.push_back(text.size());
            else if (word != "\xC3\x97")
                text += char32_t(std::stoul(word, nullptr, 16));
        }
        // Starts with 0 to match the ÷ that opens each case. ClusterEnd must return an offset
        // beyond the one it is given, or the loop would not end.
        std::vector<std::size_t> ours{0};
        for (std::size_t at = 0; at < text.size();)
            ours.push_back(at = Graphemes::ClusterEnd(text, at));
        ++checked;
        if (ours != expected && ++failed <= 10)
            ADD_FAILURE() << line;
    }
    EXPECT_EQ(failed, 0);
    EXPECT_GT(checked, 500);
}

// The values of a property file of the database, for every code point, its @missing lines
// first, as `names` numbers them.
std::vector<int> PropertyOfEveryCodePoint(const char* name,
                                          const std::map<std::string, int>& names) {
    // One entry for each code point up to U+10FFFF. Whatever no line covers stays 0, the number of
    // the first name in both callers' maps.
    std::vector<int> values(0x110000, 0);
    std::ifstream in(File(name));
    EXPECT_TRUE(in) << File(name);
    std::vector<std::string> missing, given;
    for (std::string line; std::getline(in, line);) {
        // These lines carry the defaults but look like comments, so DataLines, which cuts at '#',
        // would lose them.
        if (line.rfind("# @missing:", 0) == 0)
            missing.push_back(line.substr(11));
        else if (!line.empty() && line[0] != '#')
            given.push_back(line.substr(0, line.find('#')));
    }
    // Later lines overwrite earlier ones, so the order matters: the defaults fill their ranges
    // first, then the explicit entries replace them.
    for (const std::vector<std::string>* lines : {&missing, &given})
        for (const std::string& line : *lines) {
            const std::vector<std::string> fields = Split(line, ';');
            // "0041..005A" splits into "0041", an empty field and "005A", hence back() for the end
            // of the range. A single code point gives one field and is its own end.
            const std::vector<std::string> span = Split(Words(fields[0])[0], '.');
            const unsigned long first = std::stoul(span[0], nullptr, 16);
            const unsigned long last =
                span.size() > 1 ? std::stoul(span.back(), nullptr, 16) : first;
            // A value missing from the map throws here, so a new name in the database cannot slip
            // through as 0.
            const int value = names.at(Words(fields[1])[0]);
            for (unsigned long c = first; c <= last; ++c)
                values[c] = value;
        }
    return values;
}

TEST(UnicodeConformance, CharacterDataOfEveryCodePointIsTheDatabases) {
    std::map<std::string, int> bidi;
    // The position in this list is the number compared with int(Bidi::ClassOf(c)), so it must
    // follow the order of Bidi::TClass: "AL" is 2. A change to that enumeration has to be made
    // here too.
    const char* shortNames[] = {"L",   "R",   "AL",  "EN",  "ES",  "ET",  "AN",  "CS",
                                "NSM", "BN",  "B",   "S",   "WS",  "ON",  "LRE", "LRO",
                                "RLE", "RLO", "PDF", "LRI", "RLI", "FSI", "PDI"};
    for (int i = 0; i < int(std::size(shortNames)); ++i)
        bidi[shortNames[i]] = i;
    // The @missing lines use long names. They are looked up through the short ones, so the loop
    // above has to run first.
    for (const auto& [name, value] :
         std::map<std::string, const char*>{{"Left_To_Right", "L"},
                                            {"Right_To_Left", "R"},
                                            {"Arabic_Letter", "AL"},
                                            {"European_Terminator", "ET"}})
        bidi[name] = bidi.at(value);
    const std::vector<int> classes =
        PropertyOfEveryCodePoint("extracted/DerivedBidiClass.txt", bidi);
    // As with the classes, these numbers must equal the values that Graphemes::BreakOf gives when
    // converted to int.
    const std::map<std::string, int> breaks = {{"Other", 0},
                                               {"CR", 1},
                                               {"LF", 2},
                                               {"Control", 3},
                                               {"Extend", 4},
                                               {"ZWJ", 5},
                                               {"Regional_Indicator", 6},
                                               {"Prepend", 7},
                                               {"SpacingMark", 8},
                                               {"L", 9},
                                               {"V", 10},
                                               {"T", 11},
                                               {"LV", 12},
                                               {"LVT", 13}};
    const std::vector<int> graphemes =
        PropertyOfEveryCodePoint("auxiliary/GraphemeBreakProperty.txt", breaks);
    int wrong = 0;
    // Stops once ten are wrong, so a shifted table does not flood the output. One code point can
    // fail both checks, so the count may reach 11.
    for (char32_t c = 0; c < 0x110000 && wrong < 10; ++c) {
        if (int(Bidi::ClassOf(c)) != classes[c] && ++wrong)
            ADD_FAILURE() << "bidirectional class of U+" << std::hex << std::uint32_t(c);
        if (int(Graphemes::BreakOf(c)) != graphemes[c] && ++wrong)
            ADD_FAILURE() << "grapheme break of U+" << std::hex << std::uint32_t(c);
    }
    EXPECT_EQ(wrong, 0);
    // Spot checks for data that the two property files do not hold: a mirrored pair, an emoji
    // shown in colour by default, and U+263A, which is shown as text by default.
    EXPECT_EQ(Bidi::Mirrored(U'\u2264'), U'\u2265');
    EXPECT_TRUE(Graphemes::IsExtendedPictographic(U'\U0001F600'));
    EXPECT_TRUE(Graphemes::IsEmojiPresentation(U'\U0001F600'));
    EXPECT_FALSE(Graphemes::IsEmojiPresentation(U'\u263A'));
}

} // namespace
