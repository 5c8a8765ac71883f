// What the glyph engine asks of the system's fonts and where it puts what they draw: Latin
// lines never asking, a Japanese name drawn by the system between the tables' own glyphs,
// Hebrew in its visual order, an Arabic name sent whole and right to left, emoji in colour,
// placeholders where no font has a character, every scale (on the scripted system fonts of
// the headless desktop).

#include "ui/graphics/Canvas.h"
#include "ui/headless/HeadlessSystemText.h"
#include "ui/text/glyphs/GlyphFontEngine.h"
#include "ui/text/glyphs/GlyphTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TRequest = THeadlessSystemText::TRequest;

constexpr TFontFace Face = TFontFace::Arial; // the message line's

std::vector<std::uint8_t> Columns(const TTextMask& mask, int from, int width) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < mask.Height; ++y)
        for (int x = from; x < from + width; ++x)
            out.push_back(mask.Alpha[std::size_t(y) * mask.Width + x]);
    return out;
}

// The names of the tests, in UTF-8.
const std::string Japanese = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0";      // ゲーム
const std::string OtherJapanese = "\xE3\x83\xB0\xE3\x83\xB1\xE3\x83\xB2"; // ヰヱヲ
const std::string Hebrew = "\xD7\x99\xD7\x95\xD7\xA1\xD7\x99";            // יוסי
const std::string HebrewReversed = "\xD7\x99\xD7\xA1\xD7\x95\xD7\x99";    // יסוי
const std::string Arabic = "\xD8\xAD\xD8\xB3\xD9\x86";                    // حسن
const std::string Emoji = "\xF0\x9F\x98\x80";                             // 😀
const std::string PrivateUse = "\xF3\xB0\x80\x80";                        // U+F0000
const std::string Lro = "\xE2\x80\xAD", Pdf = "\xE2\x80\xAC";             // U+202D, U+202C

std::string Paused(const std::string& name) {
    return "It seems " + name + " and Abner Vorn are in a bit of trouble...";
}

class TextFallback : public testing::Test {
protected:
    // What the scripted system fonts draw for a run, as it must lie in a line of the message
    // line's face: its own columns, on the face's baseline, cut at the line.
    static std::vector<std::uint8_t> Placed(const std::string& run, int scale, int lineHeight,
                                            bool rightToLeft = false) {
        TSystemTextRun request;
        request.Utf8 = run;
        request.RightToLeft = rightToLeft;
        request.PixelSize = 11;
        request.Scale = scale;
        const TSystemTextImage drawn = *THeadlessSystemText().Draw(request);
        const int top =
            (scale == 1 ? GlyphFaceArial : GlyphScaledFaceArial[scale - 2]).Ascent + drawn.Top;
        std::vector<std::uint8_t> out;
        for (int y = 0; y < lineHeight; ++y)
            for (int x = 0; x < drawn.Width; ++x)
                out.push_back(y - top >= 0 && y - top < drawn.Height
                                  ? drawn.Alpha[std::size_t(y - top) * drawn.Width + x]
                                  : 0);
        return out;
    }

    THeadlessSystemText System;
    TGlyphFontEngine Engine{&System};
    TGlyphFontEngine Tables; // without the system's fonts
};

TEST_F(TextFallback, LatinLinesNeverReachTheSystemAndAreDrawnAsByTheTablesAlone) {
    for (const std::string& text : {Paused("Jeb"), Paused("Zby\xC5\x82 M\xC3\xBCller"),
                                    Paused("O\xE2\x80\x99"
                                           "Brien"),
                                    std::string("Press (ESC) to begin"),
                                    Paused("Jo\xC2\xAD"
                                           "anna"),
                                    Paused("")}) {
        SCOPED_TRACE(text);
        for (int scale : {1, 2, 3, 4}) {
            const TTextMask& mask = Engine.Render(Face, text, scale);
            EXPECT_EQ(mask.Alpha, Tables.Render(Face, text, scale).Alpha);
            EXPECT_TRUE(mask.Colour.empty());
        }
        EXPECT_EQ(Engine.TextWidth(Face, text), Tables.TextWidth(Face, text));
    }
    EXPECT_TRUE(System.Requests().empty());
}

TEST_F(TextFallback, AJapaneseNameIsTheSystemsBetweenTheTablesOwnGlyphs) {
    const std::string before = "It seems ", after = " and Abner Vorn are in a bit of trouble...";
    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        System.ForgetRequests();
        const TTextMask& mask = Engine.Render(Face, Paused(Japanese), scale);
        // The name alone went to the system, at the face's size and weight and the scale; at
        // scale 1 as well, by which the line is laid out.
        ASSERT_FALSE(System.Requests().empty());
        for (const TRequest& request : System.Requests()) {
            EXPECT_EQ(request.Utf8, Japanese);
            EXPECT_FALSE(request.RightToLeft);
            EXPECT_FALSE(request.Bold);
            EXPECT_EQ(request.PixelSize, 11);
        }
        EXPECT_EQ(System.Requests().back().Scale, scale);

        const int nameWidth = 3 * THeadlessSystemText::CellWidth(11) * scale;
        const int beforeWidth = Tables.TextWidth(Face, before) * scale;
        const int afterWidth = Tables.TextWidth(Face, after) * scale;
        ASSERT_EQ(mask.Width,
                  (Tables.TextWidth(Face, before) + 3 * THeadlessSystemText::CellWidth(11) +
                   Tables.TextWidth(Face, after)) *
                      scale);
        EXPECT_EQ(mask.Width, Engine.TextWidth(Face, Paused(Japanese)) * scale);
        // The sentence around it is the tables' to the pixel.
        EXPECT_EQ(Columns(mask, 0, beforeWidth), Tables.Render(Face, before, scale).Alpha);
        EXPECT_EQ(Columns(mask, beforeWidth + nameWidth, afterWidth),
                  Tables.Render(Face, after, scale).Alpha);
        // The name is what the system drew, standing on the line's baseline.
        EXPECT_EQ(Columns(mask, beforeWidth, nameWidth), Placed(Japanese, scale, mask.Height));
    }
    // Two Japanese names are told apart, not both a row of boxes.
    EXPECT_NE(Engine.Render(Face, Paused(Japanese)).Alpha,
              Engine.Render(Face, Paused(OtherJapanese)).Alpha);
    EXPECT_EQ(Tables.Render(Face, Paused(Japanese)).Alpha,
              Tables.Render(Face, Paused(OtherJapanese)).Alpha);
}

TEST_F(TextFallback, AHebrewNameIsShownRightToLeftFromTheTablesOwnGlyphs) {
    // The tables have Hebrew: the name reads from the right, as its letters stored the other
    // way round and shown as stored (a left-to-right override) would.
    for (int scale : {1, 2}) {
        const TTextMask& shown = Engine.Render(Face, Paused(Hebrew), scale);
        EXPECT_EQ(shown.Alpha,
                  Engine.Render(Face, Paused(Lro + HebrewReversed + Pdf), scale).Alpha);
        EXPECT_NE(shown.Alpha, Engine.Render(Face, Paused(Lro + Hebrew + Pdf), scale).Alpha);
    }
    // Brackets around the second word of a name are mirrored with it; digits after it read
    // left to right.
    const std::string dalet = "\xD7\x93", samekh = "\xD7\xA1", kaf = "\xD7\x9B", he = "\xD7\x94";
    EXPECT_EQ(
        Engine.Render(Face, "Cousin " + dalet + samekh + " (" + kaf + he + ")!").Alpha,
        Engine.Render(Face, "Cousin " + Lro + "(" + he + kaf + ") " + samekh + dalet + Pdf + "!")
            .Alpha);
    EXPECT_EQ(Engine.Render(Face, "Well, " + dalet + samekh + " 42, you").Alpha,
              Engine.Render(Face, "Well, " + Lro + "42 " + samekh + dalet + Pdf + ", you").Alpha);
    EXPECT_TRUE(System.Requests().empty());
}

TEST_F(TextFallback, AnArabicNameGoesToTheSystemWholeAndRightToLeft) {
    const std::string before = "It seems ";
    const TTextMask& mask = Engine.Render(Face, Paused(Arabic));
    ASSERT_EQ(System.Requests().size(), 1u);
    EXPECT_EQ(System.Requests()[0].Utf8, Arabic);
    EXPECT_TRUE(System.Requests()[0].RightToLeft);
    // The system joined its letters, which it could only do with the whole name.
    const int beforeWidth = Tables.TextWidth(Face, before);
    const int nameWidth = 3 * THeadlessSystemText::CellWidth(11);
    const std::vector<std::uint8_t> name = Columns(mask, beforeWidth, nameWidth);
    EXPECT_EQ(name, Placed(Arabic, 1, mask.Height, true));
    const std::string zwnj = "\xE2\x80\x8C";
    const std::string parted = "\xD8\xAD" + zwnj + "\xD8\xB3" + zwnj + "\xD9\x86";
    EXPECT_NE(name, Columns(Engine.Render(Face, Paused(parted)), beforeWidth, nameWidth));

    // A number after the name is a run of its own, left to right, left of the name.
    System.ForgetRequests();
    const std::string two = "\xD9\xA2"; // an Arabic-Indic two
    const TTextMask& numbered = Engine.Render(Face, "x " + Arabic + " " + two + " y");
    // (the name itself drawn before, and not asked for again)
    ASSERT_EQ(System.Requests().size(), 1u);
    EXPECT_EQ(System.Requests()[0].Utf8, two);
    EXPECT_FALSE(System.Requests()[0].RightToLeft);
    const int x = Tables.TextWidth(Face, "x ");
    const int cell = THeadlessSystemText::CellWidth(11), blank = Tables.TextWidth(Face, " ");
    EXPECT_EQ(Columns(numbered, x, cell), Placed(two, 1, numbered.Height));
    EXPECT_EQ(Columns(numbered, x + cell + blank, nameWidth),
              Placed(Arabic, 1, numbered.Height, true));
}

TEST_F(TextFallback, EmojiKeepTheirColoursAndWhatJoinsThem) {
    const std::string woman = "\xF0\x9F\x91\xA9", zwj = "\xE2\x80\x8D", rocket = "\xF0\x9F\x9A\x80";
    const std::string keycap = "#\xEF\xB8\x8F\xE2\x83\xA3";      // # U+FE0F U+20E3
    const std::string flag = "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"; // two regional indicators
    for (const std::string& emoji : {Emoji, woman + zwj + rocket, flag, keycap}) {
        SCOPED_TRACE(emoji);
        System.ForgetRequests();
        const TTextMask& mask = Engine.Render(Face, "Bo " + emoji + " Duke", 2);
        // One cluster, one run, though the tables have the # of the keycap.
        ASSERT_FALSE(System.Requests().empty());
        for (const TRequest& request : System.Requests())
            EXPECT_EQ(request.Utf8, emoji);
        if (emoji == keycap)
            continue; // which the scripted fonts draw without colour
        ASSERT_EQ(mask.Colour.size(), mask.Alpha.size());
        const int x = Tables.TextWidth(Face, "Bo ") * 2;
        const std::uint32_t colour =
            mask.Colour[std::size_t(GlyphScaledFaceArial[0].Ascent - 4) * mask.Width + x + 2];
        EXPECT_EQ(colour >> 24, 0xFFu);
        EXPECT_NE(colour & 0xFFFFFFu, 0u);
    }
    EXPECT_NE(Engine.Render(Face, woman).Colour, Engine.Render(Face, woman + zwj + rocket).Colour);

    // The canvas lays the colour over the line's own.
    TBitmap target(60, 20, clGreen);
    TCanvas canvas(target, Engine, {0, 0, 60, 20});
    canvas.TextOut(0, 0, Face, Emoji, clBlack, {0, 0, 60, 20});
    const std::uint32_t drawn = THeadlessSystemText::PictographColour(U'\U0001F600');
    EXPECT_EQ(target.Pixel(2, GlyphFaceArial.Ascent - 2), drawn & 0xFFFFFF);
    EXPECT_EQ(target.Pixel(0, 0), clGreen);
}

TEST_F(TextFallback, WhatNoFontHasIsThePlaceholderAndTheRestStillDrawn) {
    // Nothing but characters without a font: the line is the tables' alone, boxes and all.
    const std::string unknown = PrivateUse + PrivateUse;
    EXPECT_EQ(Engine.Render(Face, Paused(unknown)).Alpha,
              Tables.Render(Face, Paused(unknown)).Alpha);
    // One among others: a box between what the system draws of the rest.
    const std::string ge = "\xE3\x82\xB2", mu = "\xE3\x83\xA0";
    const TTextMask& mixed = Engine.Render(Face, ge + PrivateUse + mu);
    const TTextMask& box = Tables.Render(Face, PrivateUse);
    const int cell = THeadlessSystemText::CellWidth(11);
    EXPECT_EQ(Columns(mixed, 0, cell), Placed(ge, 1, mixed.Height));
    EXPECT_EQ(Columns(mixed, cell, box.Width), box.Alpha);
    EXPECT_EQ(Columns(mixed, cell + box.Width, cell), Placed(mu, 1, mixed.Height));
    // A system without fonts leaves every character the tables lack a box.
    System.SetFonts(false);
    TGlyphFontEngine withoutFonts(&System);
    EXPECT_EQ(withoutFonts.Render(Face, Paused(Japanese)).Alpha,
              Tables.Render(Face, Paused(Japanese)).Alpha);
}

TEST_F(TextFallback, AskTheSystemOnceForALineDrawnAgainAndAgain) {
    for (int i = 0; i < 3; ++i) {
        Engine.TextWidth(Face, Paused(Japanese));
        Engine.Render(Face, Paused(Japanese), 2);
        Engine.Render(Face, Paused(Japanese), 4);
    }
    // Scale 1 for the layout, 2 for its own drawing and for the drawing enlarged to 4.
    ASSERT_EQ(System.Requests().size(), 2u);
    EXPECT_EQ(System.Requests()[0].Scale, 1);
    EXPECT_EQ(System.Requests()[1].Scale, 2);
    const TTextMask& four = Engine.Render(Face, Paused(Japanese), 4);
    EXPECT_EQ(four.Width, Engine.TextWidth(Face, Paused(Japanese)) * 4);
    EXPECT_EQ(four.Height, Engine.LineHeight(Face) * 4);
}

} // namespace
