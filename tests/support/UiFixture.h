#pragma once

#include "ui/dialogs/MessageBox.h"
#include "ui/forms/Application.h"
#include "ui/forms/Form.h"
#include "ui/headless/BlockFontEngine.h"
#include "ui/headless/HeadlessDesktop.h"

#include <gtest/gtest.h>
#include <memory>

// The class library alone on the headless back end, with the block font so that text
// layouts have known sizes.
class TUiFixture : public ::testing::Test {
protected:
    TUiFixture() : App(std::make_unique<TApplication>(Desk, Fonts)) { ReportErrorsInBoxes(*App); }

    // A main form, shown.
    TForm& MainForm() {
        if (!FMain) {
            App->CreateForm(FMain);
            FMain->SetClientSize(200, 100);
            FMain->Show();
        }
        return *FMain;
    }

    // Runs the loop until the clock reaches the given virtual time.
    void RunUntilTime(std::int64_t ms) {
        while (Desk.NowMs() < ms && !App->Terminated())
            App->HandleMessage(int(ms - Desk.NowMs()));
        App->ProcessMessages();
    }

    THeadlessDesktop Desk;
    TBlockFontEngine Fonts;
    std::unique_ptr<TApplication> App;
    TForm* FMain = nullptr;
};
