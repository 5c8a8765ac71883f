#pragma once

#include "ScriptedRandom.h"
#include "Vorns.h"
#include "ui/forms/Application.h"
#include "ui/headless/HeadlessDesktop.h"
#include "ui/text/glyphs/GlyphFontEngine.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// A test name made of a case's label: names may hold only letters, digits and underscores.
std::string TestName(const std::string& label);

// The whole program on the headless back end, with the real fonts (and the desktop's scripted
// system fonts for what they lack) and a scripted generator.
// Start() runs the start-up as the executable does, up to the main window being shown; the
// Run helpers drive the real event loop on the virtual clock.
class TGameFixture : public ::testing::Test {
protected:
    TGameFixture();
    ~TGameFixture() override;

    // Runs the program on another desktop from now on, in a new application: one that passes
    // Desk's calls on and watches them, say. It must outlive the application (a fixture that
    // owns it resets App in its own destructor).
    void RunOn(TDesktop& desktop);

    // Start-up with the name prompt answered (by default OK on the unchanged "Jeb"), then the
    // first show of the main window.
    void Start(TBoxAnswer nameAnswer = AcceptName());
    // OK on the prompt's field as it stands.
    static TBoxAnswer AcceptName();
    // Runs the event loop until the virtual clock has advanced by ms, or the program has quit.
    void RunFor(std::int64_t ms);
    // Runs until the condition holds (checked after every pass of the loop); false if it did
    // not within maxMs of virtual time.
    bool RunUntil(const std::function<bool()>& condition, std::int64_t maxMs = 600000);
    // Runs the loop to the program's end, as Run does; returns the exit code.
    int RunToEnd();

    // Esc: starts the game.
    void PressEsc() { Desk.PostKey(VK_ESCAPE); }
    // Start-up, then Esc: the game runs and its first tick is one interval away.
    void Play();
    // A new game in the same program, as "Play again?" starts one, with the car back at its
    // start and nothing carried over; then Esc.
    void Replay();
    // Runs the given number of game ticks (Timer1 must run, or be started by the script).
    void Ticks(int count);

    TWindowId Main() const { return Desk.MainWindow(); }
    const TBitmap& Screen() const { return Desk.Frame(Desk.MainWindow()); }
    std::string Message() const { return Form1->Panel1->Caption(); }
    // The failures of the scripted boxes, for EXPECT_THAT(..., IsEmpty()).
    std::vector<std::string> BoxFailures() const { return Desk.Failures(); }

    THeadlessDesktop Desk;
    TGlyphFontEngine Fonts{&Desk.SystemText()};
    std::unique_ptr<TApplication> App;
    TScriptedRandom Rng;
};
