// Names in other scripts on the game's pause line, drawn on the headless desktop's scripted
// system fonts: the system draws what the embedded font lacks, inside the panel only, and a
// name too long for the line is cut where the line ends, on both sides, as any caption is.

#include "GameFixture.h"

#include <gmock/gmock.h>

#include <string>

using ::testing::IsEmpty;

namespace {

std::string Repeat(const std::string& unit, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += unit;
    return out;
}

const std::string Japanese = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0"; // ゲーム
const std::string Arabic = "\xD8\xAD\xD8\xB3\xD9\x86";               // حسن
const std::string Emoji = "\xF0\x9F\x98\x80";                        // 😀
constexpr int PanelTop = 271 - 27;

struct TNameCase {
    const char* Label;
    std::string Name;
    bool Long; // wider than the line
};

void PrintTo(const TNameCase& c, std::ostream* os) {
    *os << c.Label;
}

class PauseLineInOtherScripts : public TGameFixture,
                                public ::testing::WithParamInterface<TNameCase> {
protected:
    // The main window's frame with the game paused, the name typed at the prompt.
    // The program starts afresh each time, with a font engine that has drawn nothing yet.
    TBitmap Paused(const std::string& name, bool systemFonts) {
        App.reset();
        InitializeVorns();
        Rng.Clear();
        Desk = THeadlessDesktop();
        Desk.ScriptedText().SetFonts(systemFonts);
        FFonts = std::make_unique<TGlyphFontEngine>(&Desk.SystemText());
        App = std::make_unique<TApplication>(Desk, *FFonts);
        Start(THeadlessDesktop::Type(name));
        Desk.PostKey(VK_ESCAPE);
        Desk.PostKey(VK_ESCAPE);
        App->ProcessMessages();
        EXPECT_THAT(BoxFailures(), IsEmpty());
        return Screen();
    }
    ~PauseLineInOtherScripts() override { App.reset(); }

    std::unique_ptr<TGlyphFontEngine> FFonts;
};

TEST_P(PauseLineInOtherScripts, IsTheSystemsDrawingInsideThePanelCutWhereTheLineEnds) {
    const TBitmap latin = Paused("Jeb", true);
    const TBitmap boxes = Paused(GetParam().Name, false);
    const TBitmap shown = Paused(GetParam().Name, true);
    EXPECT_FALSE(Desk.ScriptedText().Requests().empty());
    EXPECT_NE(shown, boxes);
    // Nothing outside the panel is drawn over.
    for (int y = 0; y < PanelTop; ++y)
        for (int x = 0; x < shown.Width(); ++x)
            ASSERT_EQ(shown.Pixel(x, y), latin.Pixel(x, y)) << x << "," << y;
    // A long line runs off both ends of the panel; a short one stays clear of them.
    auto inkWithin = [&](int from, int to) {
        for (int y = PanelTop; y < shown.Height(); ++y)
            for (int x = from; x < to; ++x)
                if (shown.Pixel(x, y) != clGreen)
                    return true;
        return false;
    };
    EXPECT_EQ(inkWithin(0, 12), GetParam().Long);
    EXPECT_EQ(inkWithin(shown.Width() - 12, shown.Width()), GetParam().Long);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PauseLineInOtherScripts,
    ::testing::Values(TNameCase{"Japanese", Japanese, false}, TNameCase{"Arabic", Arabic, false},
                      TNameCase{"emoji", "Bo " + Emoji, false},
                      TNameCase{"Japanese of 300 characters", Repeat(Japanese, 100), true},
                      TNameCase{"Arabic words up to 255 characters", Repeat(Arabic + " ", 64),
                                true},
                      TNameCase{"emoji of 255", Repeat(Emoji, 255), true}),
    [](const ::testing::TestParamInfo<TNameCase>& info) { return TestName(info.param.Label); });

} // namespace
