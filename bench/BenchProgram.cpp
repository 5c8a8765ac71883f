/*
 * Starts the whole game on a headless desktop with its name prompt answered, and resets the shared
 * game state before and after.
 */
#include "BenchProgram.h"

#include "Tarnvel.h"
#include "Vorns.h"
#include "ui/forms/Form.h"
#include "ui/runtime/RunTime.h"

#include <cstdint>
#include <limits>

TBenchProgram::TBenchProgram(TRandomGenerator* random, int scale)
    : Desk(TSize{1024 * scale, 768 * scale}), FSetsRandom(random != nullptr) {
    InitializeVorns();
    Desk.SetDisplayScale(scale);
    if (random)
        SetRandomGenerator(random);
    Desk.SetFrameHoldMs(0);
    Desk.SetTimeLimit(std::numeric_limits<std::int64_t>::max() / 2);
    FApp = std::make_unique<TApplication>(Desk, Fonts);
    TBoxAnswer name = THeadlessDesktop::Ok();
    name.Role = TWindowRole::InputBox;
    // Queued before StartTarnvel, which asks for the name while it creates the main window.
    Desk.ExpectBox(name);
    StartTarnvel(*FApp);
    FApp->MainForm()->Show();
    FApp->ProcessMessages();
}

TBenchProgram::~TBenchProgram() {
    // The application goes first, while the generator it may draw from is still set.
    FApp.reset();
    if (FSetsRandom)
        SetRandomGenerator(nullptr);
    InitializeVorns();
}
