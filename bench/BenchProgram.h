#pragma once

#include "ui/forms/Application.h"
#include "ui/headless/HeadlessDesktop.h"
#include "ui/runtime/RandomGenerator.h"
#include "ui/text/glyphs/GlyphFontEngine.h"

#include <memory>

// The whole program on the headless back end with the real fonts, started up as the executable
// does and shown, waiting for Esc. The crash and wreck sequences run without frame holds and
// the virtual clock has no limit, so that a benchmark may run as long as it likes.
class TBenchProgram {
public:
    // The game draws from `random` from the start-up on; without one, from the run time's own.
    // The display is at `scale` (2 for 200 %), on a screen that many times 1024 by 768.
    explicit TBenchProgram(TRandomGenerator* random = nullptr, int scale = 1);
    ~TBenchProgram();
    TBenchProgram(const TBenchProgram&) = delete;
    TBenchProgram& operator=(const TBenchProgram&) = delete;

    TApplication& App() { return *FApp; }
    int Presents() const { return Desk.PresentCount(Desk.MainWindow()); }
    // A box the script did not expect, or the program ended: the figures are not of a game.
    bool Failed() const { return !Desk.Failures().empty() || FApp->Terminated(); }

    THeadlessDesktop Desk{TSize{1024, 768}};
    TGlyphFontEngine Fonts;

private:
    bool FSetsRandom;
    std::unique_ptr<TApplication> FApp;
};
