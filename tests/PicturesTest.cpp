// The sprite pictures, pixel by pixel: sizes, palettes, outlines, the wrecks and the icon.

#include "Pictures.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The brighter shades used only by the crash pictures.
constexpr TColor BrightMaroon = RGB(191, 0, 0);
constexpr TColor BrightOlive = RGB(191, 191, 0);

using TPictureFn = const char* const* (*)();

// Parses the XPM text afresh on each call, so every test works on its own bitmap and none can
// disturb another.
TBitmap Decode(TPictureFn picture) {
    return TBitmap::FromXpm(picture());
}

// Building a set from all the pixels drops the repeats, so its size is the number of distinct
// colours in the picture.
std::set<TColor> ColoursOf(const TBitmap& b) {
    return {b.Pixels().begin(), b.Pixels().end()};
}

// One row of the table below. The picture is held as a function and not as a bitmap, so nothing is
// decoded while the table is built; a picture that fails to decode then fails in its own test, not
// at program start.
struct TPictureCase {
    std::string Name;
    TPictureFn Picture;
    int Width;
    int Height;
    std::set<TColor> Palette;
    // The corners that show the window's gray: all four for the sprites, the top two for the
    // dog, whose bottom row reaches both edges, none for the framed icon.
    int GrayCorners;
};

// GoogleTest finds this by the argument's type and uses it to describe the parameter of a failed
// test. Without it the struct would be shown as raw bytes.
void PrintTo(const TPictureCase& c, std::ostream* os) {
    *os << c.Name;
}

// The palettes are copied into PictureCases when the program starts. Objects of one source file
// are set up from top to bottom, so these must stay above that table, or it would copy sets that
// are not yet built.
const std::set<TColor> RookPalette = {clGray, clRed, clBlack, clMaroon, clSilver, clWhite};
const std::set<TColor> PurdyPalette = {clGray,   clWhite, clSilver, clBlack,
                                       clYellow, clOlive, clRed,    clMaroon};
// This wreck has the brighter maroon where the whole car has clMaroon. HeadRook, the other wreck
// of the same car, keeps the whole car's colours and so shares RookPalette in the table.
const std::set<TColor> DeadRookPalette = {clGray, clRed, BrightMaroon, clBlack, clSilver, clWhite};
const std::set<TColor> HeadPurdyPalette = {clGray,       clBlack,     clWhite, clSilver,
                                           BrightMaroon, BrightOlive, clRed,   clYellow};
const std::set<TColor> SparkPalette = {clGray, clWhite, clYellow, clSilver};
const std::set<TColor> BiscuitPalette = {clGray, clBlack, clMaroon};
const std::set<TColor> IconPalette = {clBlack, clRed, clBlue, clWhite};

// clang-format off
const std::vector<TPictureCase> PictureCases = {
    {"Rook",      RookPicture,      60, 20, RookPalette,      4},
    {"Purdy",     PurdyPicture,     60, 20, PurdyPalette,     4},
    {"DeadRook",  DeadRookPicture,  60, 20, DeadRookPalette,  4},
    {"Spark",     SparkPicture,      6,  6, SparkPalette,     4},
    {"HeadRook",  HeadRookPicture,  60, 20, RookPalette,      4},
    {"HeadPurdy", HeadPurdyPicture, 60, 20, HeadPurdyPalette, 4},
    {"Biscuit",   BiscuitPicture,   27,  5, BiscuitPalette,   2},
    {"MAINICON",  MainIconPicture,  32, 32, IconPalette,      0},
};
// clang-format on

class PictureTest : public testing::TestWithParam<TPictureCase> {};

// The sizes are the table's. The tests further down read fixed coordinates such as row 19 or
// column 59, and those lie inside the pictures only while these sizes hold.
TEST_P(PictureTest, HasItsComponentsSize) {
    const TBitmap b = Decode(GetParam().Picture);
    EXPECT_EQ(b.Width(), GetParam().Width);
    EXPECT_EQ(b.Height(), GetParam().Height);
}

// The two sets are compared in both directions, one colour at a time, so that a failure names the
// colour at fault instead of printing two whole sets.
TEST_P(PictureTest, UsesExactlyItsPalette) {
    const std::set<TColor> used = ColoursOf(Decode(GetParam().Picture));
    // A limit of its own, apart from the table: it would still hold a picture to 16 colours if
    // someone added more entries to its palette. The largest palette now has eight.
    EXPECT_LE(used.size(), 16u);
    for (TColor c : used)
        EXPECT_TRUE(GetParam().Palette.contains(c)) << "stray colour " << std::hex << c;
    // The other direction: a colour that is listed but never drawn also fails, so a palette has to
    // shrink along with its picture.
    for (TColor c : GetParam().Palette)
        EXPECT_TRUE(used.contains(c)) << "unused colour " << std::hex << c;
}

TEST_P(PictureTest, CornersShowTheBackground) {
    const TBitmap b = Decode(GetParam().Picture);
    // The last column and row: for a 60 by 20 car r is 59 and d is 19.
    const int r = b.Width() - 1, d = b.Height() - 1;
    // The order carries meaning, because GrayCorners counts from the front of this list: both top
    // corners come first, then both bottom ones. For the dog, 27 by 5 with a count of 2, (0, 0)
    // and (26, 0) must be gray, while (0, 4) and (26, 4) must not.
    const std::vector<std::pair<int, int>> corners = {{0, 0}, {r, 0}, {0, d}, {r, d}};
    for (int i = 0; i < 4; ++i) {
        const auto [x, y] = corners[i];
        // Corners past the count must not be gray, so a count that is too low fails just as one
        // that is too high does.
        if (i < GetParam().GrayCorners)
            EXPECT_EQ(b.Pixel(x, y), clGray) << "corner (" << x << ", " << y << ")";
        else
            EXPECT_NE(b.Pixel(x, y), clGray) << "corner (" << x << ", " << y << ")";
    }
}

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores and wants no duplicates. A new row in the table has to keep to that.
INSTANTIATE_TEST_SUITE_P(AllPictures, PictureTest, testing::ValuesIn(PictureCases),
                         [](const auto& info) { return info.param.Name; });

// --- The cars ------------------------------------------------------------------------------

struct TCarCase {
    // Used as the test's name as well, so it must be unique and free of spaces.
    std::string Name;
    TPictureFn Picture;
    // The first and last columns that hold any pixel other than gray, both inclusive. The whole
    // Rook spans 3 to 59, its head-on wreck only 3 to 56.
    int OutlineLeft;
    int OutlineRight;
    // Columns of the wheel centres. Rear and front are told apart by the car's direction, not by
    // their order: Rook has its rear wheel on the left, at 15, and Purdy on the right, at 47.
    int RearWheelX;
    int FrontWheelX;
};

// clang-format off
const std::vector<TCarCase> CarCases = {
    {"Rook",      RookPicture,      3, 59, 15, 51},
    {"Purdy",     PurdyPicture,     2, 59, 47, 13},
    {"DeadRook",  DeadRookPicture,  2, 57, 14, 50},
    {"HeadRook",  HeadRookPicture,  3, 56, 15, 51},
    {"HeadPurdy", HeadPurdyPicture, 7, 57, 47, 13},
};
// clang-format on

void PrintTo(const TCarCase& c, std::ostream* os) {
    *os << c.Name;
}

// A suite of its own for the five 60 by 20 car pictures, since its checks on wheels make no sense
// for the spark, the dog or the icon.
class CarTest : public testing::TestWithParam<TCarCase> {};

// Gray counts as background wherever it appears. The gray glass inside a car does no harm, because
// only the outermost columns with another colour matter.
TEST_P(CarTest, OutlineSpansItsColumns) {
    const TBitmap b = Decode(GetParam().Picture);
    // Both start outside the picture, at 60 and -1 for a car, so the first coloured pixel replaces
    // them. An all-gray picture would leave them there, and no row of the table matches that.
    int left = b.Width(), right = -1;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) != clGray) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_EQ(left, GetParam().OutlineLeft);
    EXPECT_EQ(right, GetParam().OutlineRight);
}

// Three points fix each tyre: its foot in row 19 and its two sides in row 16, three columns either
// way. For Rook's rear wheel at 15 these are (15, 19), (12, 16) and (18, 16). The hub between the
// sides is left to the span cases.
TEST_P(CarTest, TyresStandOnTheBottomRow) {
    const TBitmap b = Decode(GetParam().Picture);
    for (int x : {GetParam().RearWheelX, GetParam().FrontWheelX}) {
        EXPECT_EQ(b.Pixel(x, 19), clBlack) << "tyre at x " << x;
        EXPECT_EQ(b.Pixel(x - 3, 16), clBlack) << "tyre at x " << x;
        EXPECT_EQ(b.Pixel(x + 3, 16), clBlack) << "tyre at x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(AllCars, CarTest, testing::ValuesIn(CarCases),
                         [](const auto& info) { return info.param.Name; });

// --- Feature pixels ---------------------------------------------------------------------------

struct TSpanCase {
    // Free text for the failure message. It has spaces, so it cannot serve as a test name as Name
    // does in the other tables.
    std::string What;
    TPictureFn Picture;
    int Y;
    // Both ends belong to the run, so equal values check a single pixel, as for the aerial tip,
    // where both are 10.
    int X0;
    int X1;
    TColor Colour;
};

// The only place where a failure says which feature went wrong, as the test's own name carries
// just an index.
void PrintTo(const TSpanCase& c, std::ostream* os) {
    *os << c.What;
}

// Each case is a run of pixels x0..x1 in row y that must all have the colour.
const std::vector<TSpanCase> SpanCases = {
    {"Rook aerial tip", RookPicture, 0, 10, 10, clSilver},
    {"Rook aerial foot", RookPicture, 8, 12, 12, clSilver},
    {"Rook roof edge", RookPicture, 6, 21, 38, clMaroon},
    {"Rook window frame", RookPicture, 7, 27, 38, clBlack},
    {"Rook glass", RookPicture, 9, 29, 38, clGray},
    {"Rook glass at the sloping rear", RookPicture, 10, 25, 27, clGray},
    {"Rook window post top", RookPicture, 8, 28, 28, clBlack},
    {"Rook window post bottom", RookPicture, 10, 28, 28, clBlack},
    {"Rook windscreen top", RookPicture, 8, 39, 39, clBlack},
    {"Rook windscreen bottom", RookPicture, 9, 40, 40, clBlack},
    {"Rook bonnet rear", RookPicture, 10, 41, 49, clMaroon},
    {"Rook bonnet front", RookPicture, 11, 50, 58, clMaroon},
    {"Rook door marking rim", RookPicture, 14, 28, 28, clBlack},
    {"Rook door marking", RookPicture, 14, 29, 37, clWhite},
    {"Rook sill", RookPicture, 17, 19, 47, clMaroon},
    {"Rook underbody", RookPicture, 18, 19, 47, clBlack},
    {"Rook rear hub", RookPicture, 16, 14, 16, clSilver},
    {"Rook rear hub top", RookPicture, 15, 15, 15, clSilver},
    {"Rook front hub", RookPicture, 16, 50, 52, clSilver},
    {"Rook front hub bottom", RookPicture, 17, 51, 51, clSilver},
    {"Purdy beacon lamp", PurdyPicture, 3, 29, 29, clRed},
    {"Purdy beacon shade", PurdyPicture, 4, 29, 30, clMaroon},
    {"Purdy beacon side", PurdyPicture, 4, 31, 31, clBlack},
    {"Purdy roof", PurdyPicture, 5, 23, 42, clWhite},
    {"Purdy front window", PurdyPicture, 8, 23, 30, clGray},
    {"Purdy pillar", PurdyPicture, 7, 31, 32, clWhite},
    {"Purdy rear window", PurdyPicture, 8, 33, 40, clGray},
    {"Purdy front sill", PurdyPicture, 10, 21, 30, clBlack},
    {"Purdy rear sill", PurdyPicture, 10, 33, 40, clBlack},
    {"Purdy rear pillar", PurdyPicture, 11, 44, 44, clSilver},
    {"Purdy front lamp", PurdyPicture, 13, 4, 5, clOlive},
    {"Purdy tail lamp", PurdyPicture, 13, 56, 57, clRed},
    {"Purdy star", PurdyPicture, 13, 24, 26, clYellow},
    {"Purdy star shade", PurdyPicture, 16, 28, 28, clOlive},
    {"Purdy lower edge", PurdyPicture, 17, 20, 40, clSilver},
    {"Purdy front hub", PurdyPicture, 16, 13, 13, clSilver},
    {"Purdy rear hub", PurdyPicture, 16, 47, 47, clSilver},
    {"DeadRook aerial foot", DeadRookPicture, 9, 5, 5, clSilver},
    {"DeadRook aerial peak", DeadRookPicture, 4, 8, 8, clSilver},
    {"DeadRook aerial end", DeadRookPicture, 9, 10, 10, clSilver},
    {"DeadRook roof dent", DeadRookPicture, 7, 28, 30, clBlack},
    {"DeadRook above the roof", DeadRookPicture, 6, 11, 59, clGray},
    {"DeadRook hump", DeadRookPicture, 8, 45, 47, BrightMaroon},
    {"DeadRook rear hub", DeadRookPicture, 17, 13, 15, clSilver},
    {"DeadRook front hub", DeadRookPicture, 17, 49, 51, clSilver},
    {"DeadRook broken underbody", DeadRookPicture, 19, 33, 35, clGray},
    {"DeadRook underbody", DeadRookPicture, 19, 18, 32, clBlack},
    {"HeadPurdy beacon lamp", HeadPurdyPicture, 3, 29, 29, clRed},
    {"HeadPurdy beacon shade", HeadPurdyPicture, 4, 29, 30, BrightMaroon},
    {"HeadPurdy beacon side", HeadPurdyPicture, 3, 31, 31, clBlack},
    {"HeadPurdy white roof", HeadPurdyPicture, 5, 23, 35, clWhite},
    {"HeadPurdy black roof", HeadPurdyPicture, 5, 36, 42, clBlack},
    {"HeadPurdy pillar top", HeadPurdyPicture, 6, 35, 36, clWhite},
    {"HeadPurdy pillar foot", HeadPurdyPicture, 10, 37, 38, clWhite},
    {"HeadPurdy door panel", HeadPurdyPicture, 16, 20, 38, clWhite},
    {"HeadPurdy badge centre", HeadPurdyPicture, 13, 28, 28, clYellow},
    {"HeadPurdy badge dot", HeadPurdyPicture, 13, 26, 26, clBlack},
    {"HeadPurdy front lamp", HeadPurdyPicture, 14, 8, 8, BrightOlive},
    {"HeadPurdy rear lamp", HeadPurdyPicture, 15, 55, 56, BrightOlive},
    {"HeadPurdy bonnet hump", HeadPurdyPicture, 8, 10, 16, clBlack},
    {"Biscuit belly", BiscuitPicture, 4, 0, 15, clBlack},
    {"Biscuit gap", BiscuitPicture, 4, 24, 24, clGray},
    {"Biscuit tail", BiscuitPicture, 4, 25, 25, clBlack},
    {"Biscuit tail tip", BiscuitPicture, 4, 26, 26, clMaroon},
    {"Biscuit head top", BiscuitPicture, 0, 3, 7, clBlack},
    {"Biscuit body top", BiscuitPicture, 0, 11, 17, clBlack},
    {"Biscuit between the humps", BiscuitPicture, 0, 8, 10, clGray},
};

class FeatureTest : public testing::TestWithParam<TSpanCase> {};

// Each pixel is checked on its own without stopping, so a shifted edge shows up as the exact
// columns that differ. The roof edge of Rook, 21 to 38, gives 18 checks.
TEST_P(FeatureTest, SpanHasItsColour) {
    const TSpanCase& c = GetParam();
    const TBitmap b = Decode(c.Picture);
    for (int x = c.X0; x <= c.X1; ++x)
        EXPECT_EQ(b.Pixel(x, c.Y), c.Colour) << "at (" << x << ", " << c.Y << ")";
}

// Without a name generator the tests are numbered from 0 in table order. A row put in the middle
// renumbers those after it, so new rows at the end keep the old numbers.
INSTANTIATE_TEST_SUITE_P(Features, FeatureTest, testing::ValuesIn(SpanCases));

// --- Single pictures --------------------------------------------------------------------------

TEST(SparkPicture, MatchesItsDrawingPixelForPixel) {
    // One string for each row and one character for each column, with a dot for gray. Six strings
    // of six characters are needed, since the loops below index all 36 places.
    const std::vector<std::string> rows = {
        "...L..", "..LW..", "LWYWL.", ".LWWWL", "..WL..", "..L...",
    };
    const TBitmap b = Decode(SparkPicture);
    // Any character other than W, Y and L, not just the dot, means gray.
    auto colourOf = [](char ch) {
        switch (ch) {
        case 'W':
            return clWhite;
        case 'Y':
            return clYellow;
        case 'L':
            return clSilver;
        default:
            return clGray;
        }
    };
    // The row comes first in the drawing but second in Pixel: rows[2][2] is the Y in the middle
    // and stands for pixel (2, 2).
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(b.Pixel(x, y), colourOf(rows[y][x])) << "at (" << x << ", " << y << ")";
}

// This only limits where white may be. That there is any white at all comes from
// UsesExactlyItsPalette, which fails when clWhite goes unused.
TEST(RookPicture, IsWhiteOnlyInTheDoorMarking) {
    const TBitmap b = Decode(RookPicture);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            if (b.Pixel(x, y) == clWhite) {
                EXPECT_TRUE(x >= 28 && x <= 38 && y >= 12 && y <= 16)
                    << "at (" << x << ", " << y << ")";
            }
}

// The two pictures may differ only in columns 45 to 59 and rows 8 to 16. That is 135 pixels, of
// which exactly 57 do, so redrawing either car's front means counting again.
TEST(HeadRookPicture, DiffersFromRookOnlyInTheCrushedFront) {
    const TBitmap rook = Decode(RookPicture);
    const TBitmap head = Decode(HeadRookPicture);
    int differing = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            if (rook.Pixel(x, y) != head.Pixel(x, y)) {
                ++differing;
                EXPECT_TRUE(x >= 45 && y >= 8 && y <= 16) << "at (" << x << ", " << y << ")";
            }
    EXPECT_EQ(differing, 57);
}

// Columns 0 to 44 are the part that the test above allows no difference in. Here the first
// mismatch ends the test, so a shifted picture gives one message and not hundreds.
TEST(HeadRookPicture, KeepsTheRearUnchanged) {
    const TBitmap rook = Decode(RookPicture);
    const TBitmap head = Decode(HeadRookPicture);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x <= 44; ++x)
            ASSERT_EQ(head.Pixel(x, y), rook.Pixel(x, y)) << "at (" << x << ", " << y << ")";
}

TEST(HeadRookPicture, EndsShortWithAHumpCrestingAtRowEight) {
    const TBitmap head = Decode(HeadRookPicture);
    // Gathers, from left to right, the columns that reach up to row 8. With nothing allowed above
    // that row, these are the highest points of the crushed front.
    std::vector<int> crest;
    for (int x = 45; x < 60; ++x) {
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(head.Pixel(x, y), clGray) << "at (" << x << ", " << y << ")";
        if (head.Pixel(x, 8) != clGray)
            crest.push_back(x);
    }
    EXPECT_EQ(crest, (std::vector<int>{50, 51}));
    // Runs over the columns found, not the expected ones, so the colours are still checked where
    // the crest really is when the comparison above fails.
    for (int x : crest) {
        EXPECT_EQ(head.Pixel(x, 8), clMaroon) << "crest at x " << x;
        EXPECT_EQ(head.Pixel(x, 9), clRed) << "below the crest at x " << x;
    }
    // The last three columns stay empty over the full height, which agrees with the right edge of
    // 56 given for HeadRook in CarCases.
    for (int y = 0; y < 20; ++y)
        for (int x = 57; x < 60; ++x)
            EXPECT_EQ(head.Pixel(x, y), clGray) << "at (" << x << ", " << y << ")";
}

TEST(MainIconPicture, HasABlackBorderAllRound) {
    const TBitmap b = Decode(MainIconPicture);
    // Ends the test on a wrong size, because the loop below reads up to column and row 31.
    ASSERT_EQ(b.Size(), (TSize{32, 32}));
    // One index walks all four sides at once; the corners are simply read twice.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(b.Pixel(i, 0), clBlack) << "top, x " << i;
        EXPECT_EQ(b.Pixel(i, 31), clBlack) << "bottom, x " << i;
        EXPECT_EQ(b.Pixel(0, i), clBlack) << "left, y " << i;
        EXPECT_EQ(b.Pixel(31, i), clBlack) << "right, y " << i;
    }
}

TEST(MainIconPicture, EmblemInsideTheBorderIsRedBlueAndWhite) {
    const TBitmap b = Decode(MainIconPicture);
    // Leaves out the one-pixel border by going from 1 to 30, so the black frame cannot count as
    // part of the emblem. Whether black also occurs inside is not looked at.
    std::set<TColor> inside;
    for (int y = 1; y < 31; ++y)
        for (int x = 1; x < 31; ++x)
            inside.insert(b.Pixel(x, y));
    EXPECT_TRUE(inside.contains(clRed));
    EXPECT_TRUE(inside.contains(clBlue));
    EXPECT_TRUE(inside.contains(clWhite));
}

} // namespace
