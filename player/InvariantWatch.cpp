/*
 * Compares the game's form, its global state and the desktop's windows with fixed limits, and
 * turns each breach into a line of text. The checks differ in when they hold: some after any
 * handler, some only while no handler runs, and some once the game is over. A breach does not stop
 * a check, so one call can record several. The caller picks the moment, and Form1 must exist for
 * the checks of the game's state.
 */
#include "player/InvariantWatch.h"

#include "Tarnvel.h"
#include "Vorns.h"
#include "ui/runtime/Utf8.h"

#include <algorithm>

namespace Script {

void TInvariantWatch::Violation(const std::string& what) {
    if (FViolations.size() < MostViolations)
        FViolations.push_back("at " + std::to_string(FDesk.NowMs()) + " ms: " + what);
}

// The limit counts characters, not bytes: 255 two-byte letters pass, 256 plain ones do not.
// Validity is tested first, so a malformed text gives one violation, not two.
void TInvariantWatch::CheckText(const char* what, const std::string& text) {
    if (!Utf8::IsValid(text))
        Violation(std::string(what) + " is not valid UTF-8");
    else if (Utf8::Length(text) > 255)
        Violation(std::string(what) + " has " + std::to_string(Utf8::Length(text)) + " characters");
}

void TInvariantWatch::CheckAlways() {
    CheckText("the message line", Form1->Panel1->Caption());
    const std::string& indicator = Form1->Indicator->Caption();
    CheckText("the indicator", indicator);
    bool decimal = !indicator.empty() && indicator.size() <= 4 &&
                   std::all_of(indicator.begin(), indicator.end(),
                               [](char c) { return c >= '0' && c <= '9'; });
    // An empty indicator passes. The digit test comes first, so stoi gets one to four digits:
    // "2000" passes, "2001" does not.
    if (!indicator.empty() && (!decimal || std::stoi(indicator) > 2000))
        Violation("the indicator shows \"" + indicator + "\"");
    if (TicksLeft < 0 || TicksLeft > 2001)
        Violation("TicksLeft is " + std::to_string(TicksLeft));
    CheckText("the player's name", PlayerName.Str());
}

void TInvariantWatch::CheckBetweenEvents(bool quitting) {
    TForm1& f = *Form1;
    auto number = [](int value) { return std::to_string(value); };
    if (f.Timer1->Enabled() && f.DogTimer->Enabled())
        Violation("both timers run");
    if (f.Timer1->Interval() != 50)
        Violation("Timer1's interval is " + number(f.Timer1->Interval()));
    // Once the program has been asked to end, the timer may still be on with no ticks left.
    if (f.Timer1->Enabled() && TicksLeft <= 0 && !quitting)
        Violation("the game runs with no ticks left");
    if (!f.Rook->Visible() || !f.Purdy->Visible() || f.DeadRook->Visible() ||
        f.HeadRook->Visible() || f.HeadPurdy->Visible())
        Violation("a wreck is left on the road or a car is missing");
    if (f.Rook->Left() <= 0 || f.Rook->Left() >= 400)
        Violation("the car stands at Left " + number(f.Rook->Left()));
    if (f.Rook->Top() > 224)
        Violation("the car is below the road at Top " + number(f.Rook->Top()));
    if (SpeedX != 0 && SpeedX != 3 && SpeedX != -3)
        Violation("SpeedX is " + number(SpeedX));
    // An active chaser may be anywhere from -60 to 580; a parked one must stand at exactly 580.
    if (ChaserActive ? f.Purdy->Left() < -60 || f.Purdy->Left() > 580 : f.Purdy->Left() != 580)
        Violation(std::string(ChaserActive ? "the chaser" : "the parked chaser") + " is at Left " +
                  number(f.Purdy->Left()));
    if (DogStep < 0 || DogStep > 50)
        Violation("DogStep is " + number(DogStep));
    // Steps 0 and 50 are valid but lie outside the dialogue: there the timer must be off and the
    // dog visible at Left 525.
    bool dialogue = DogStep >= 1 && DogStep <= 49;
    if (f.DogTimer->Enabled() != dialogue)
        Violation(std::string("DogTimer is ") + (f.DogTimer->Enabled() ? "on" : "off") +
                  " at DogStep " + number(DogStep));
    if (!dialogue && (f.Biscuit->Left() != 525 || !f.Biscuit->Visible()))
        Violation("the dog is out of place at Left " + number(f.Biscuit->Left()));
    // A HighScore of -12000 is exempt from the comparison, whatever LowScore is.
    if (HighScore != -12000 && HighScore < LowScore)
        Violation("high score " + number(HighScore) + " below low score " + number(LowScore));
}

void TInvariantWatch::CheckMainWindow() {
    TWindowId main = FDesk.MainWindow();
    // With no main window left there is nothing to compare, and that is not a violation.
    if (main == 0 || !FDesk.Exists(main))
        return;
    if (FDesk.Caption(main) != "Vorns of Tarnvel")
        Violation("the window's caption is \"" + FDesk.Caption(main) + "\"");
    if (FDesk.Frame(main).Size() != TSize{521, 271})
        Violation("the window's frame is " + std::to_string(FDesk.Frame(main).Width()) + " by " +
                  std::to_string(FDesk.Frame(main).Height()));
}

void TInvariantWatch::CheckBoxes() {
    for (const TShownBox& box : FDesk.Boxes()) {
        CheckText("a box's text", box.Text);
        if (box.Caption != TarnvelExecutable && box.Caption != "Tarnvel County Registrar")
            Violation("a box titled \"" + box.Caption + "\" said \"" + box.Text + "\"");
    }
    for (const std::string& failure : FDesk.Failures())
        Violation("box: " + failure);
}

} // namespace Script
