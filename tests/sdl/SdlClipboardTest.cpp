// The clipboard: text kept on SDL's own; on an X server, what the program copies pasted back
// in the name field, and another program's text read whole, in one piece or many, only as
// text, and cut at a mebibyte.

#include "SdlFixture.h"
#include "ui/forms/Application.h"
#include "ui/forms/Edit.h"
#include "ui/forms/Form.h"
#include "ui/headless/BlockFontEngine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

class SdlClipboard : public SdlDummyDesktop {};

TEST_F(SdlClipboard, KeepsTextOnTheClipboard) {
    Desktop->SetClipboardText("Jeb \xE2\x80\x94 the sheriff");
    EXPECT_EQ(Desktop->ClipboardText(), "Jeb \xE2\x80\x94 the sheriff");
}

// N bytes of the letters a to z over and over, as the owner makes "@N".
std::string Letters(std::size_t n) {
    std::string text(n, ' ');
    for (std::size_t i = 0; i < n; ++i)
        text[i] = char('a' + i % 26);
    return text;
}

// Another program that owns the clipboard of a display and gives its text as it is told.
class TClipboardOwner {
public:
    TClipboardOwner(const std::string& display, const std::string& type, std::size_t piece,
                    const std::string& text) {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        setenv("DISPLAY", display.c_str(), 1);
        std::string pieceText = std::to_string(piece);
        const char* argv[] = {
            TARNVEL_CLIPBOARD_OWNER, type.c_str(), pieceText.c_str(), text.c_str(), "120", nullptr};
        if (posix_spawn(&FPid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ))
            FPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // Generous: a loaded machine is slow to start a program.
        pollfd ready{out[0], POLLIN, 0};
        char line[8] = {};
        FReady = FPid > 0 && poll(&ready, 1, 60000) > 0 && read(out[0], line, 5) == 5 &&
                 std::string(line, 5) == "ready";
        close(out[0]);
    }
    ~TClipboardOwner() {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }
    TClipboardOwner(const TClipboardOwner&) = delete;
    TClipboardOwner& operator=(const TClipboardOwner&) = delete;
    bool Ready() const { return FReady; }

private:
    pid_t FPid = -1;
    bool FReady = false;
};

// A private X server, for each test.
class SdlClipboardOnX11 : public testing::Test {
protected:
    void SetUp() override {
        ClearDisplayEnvironment();
        if (Xvfb.Display().empty())
            GTEST_SKIP() << "Xvfb is not installed";
        setenv("DISPLAY", Xvfb.Display().c_str(), 1);
    }
    void TearDown() override { unsetenv("DISPLAY"); }
    TXvfb Xvfb;
};

TEST_F(SdlClipboardOnX11, AnotherProgramsTextIsReadWholeInOnePieceOrManyAndOnlyAsText) {
    struct TCase {
        const char* Label;
        const char* Type;
        std::size_t Piece;
        std::string Text;
        std::string Expected;
    };
    const std::string name = "\xC5\x81\xC3\xB3"
                             "d\xC5\xBA"; // Łódź
    const TCase cases[] = {
        {"in one piece", "UTF8_STRING", 4096, "Hollis", "Hollis"},
        {"65 bytes in pieces of 64", "UTF8_STRING", 64, "@65", Letters(65)},
        {"in pieces of a byte, a character split", "UTF8_STRING", 1, name, name},
        {"as another type", "STRING", 4096, "Hollis", ""},
        {"as another type, in pieces", "STRING", 4, "Hollis Grove", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        TClipboardOwner owner(Xvfb.Display(), c.Type, c.Piece, c.Text);
        ASSERT_TRUE(owner.Ready()) << "the other program does not own the clipboard";
        std::optional<std::string> text = ReadClipboardElsewhere(Xvfb.Display(), 30000);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.Expected);
    }
}

TEST_F(SdlClipboardOnX11, AnotherProgramsTextBeyondAMebibyteIsCutThere) {
    constexpr std::size_t mebibyte = 1 << 20, piece = 1 << 16;
    TClipboardOwner owner(Xvfb.Display(), "UTF8_STRING", piece, "@" + std::to_string(3 * mebibyte));
    ASSERT_TRUE(owner.Ready()) << "the other program does not own the clipboard";
    std::optional<std::string> text = ReadClipboardElsewhere(Xvfb.Display(), 30000);
    ASSERT_TRUE(text.has_value());
    EXPECT_GE(text->size(), mebibyte);
    EXPECT_LT(text->size(), mebibyte + piece);
    EXPECT_EQ(*text, Letters(text->size()));
}

TEST_F(SdlClipboardOnX11, WhatTheFieldCopiesIsPastedBackAndThenAnotherProgramsText) {
    TSdlDesktop desktop("tarnvel-test");
    ASSERT_EQ(desktop.DriverName(), "x11");
    TBlockFontEngine fonts;
    auto app = std::make_unique<TApplication>(desktop, fonts);
    TForm* main = nullptr;
    app->CreateForm(main);
    main->SetClientSize(200, 60);
    TEdit* field = main->Make<TEdit>();
    field->SetBounds(0, 0, 150, 24);
    main->SetFocusedControl(field);
    main->Show();
    auto key = [&](TKey k, TShiftState shift = 0) {
        TEvent event;
        event.Kind = TEventKind::KeyDown;
        event.Key = k;
        event.Shift = shift;
        field->HandleKey(event);
    };
    field->SetText("Jeb Duke");
    field->SelectAll();
    key(VK_C, ssCtrl);
    key(VK_END);
    key(VK_V, ssCtrl);
    EXPECT_EQ(field->Text(), "Jeb DukeJeb Duke");

    TClipboardOwner owner(Xvfb.Display(), "UTF8_STRING", 4096, "Rosco");
    ASSERT_TRUE(owner.Ready()) << "the other program does not own the clipboard";
    // The back end waits a second for the owner's answer; a loaded machine may take longer.
    for (int attempt = 0; attempt < 10 && field->Text() != "Rosco"; ++attempt) {
        field->SelectAll();
        key(VK_V, ssCtrl);
    }
    EXPECT_EQ(field->Text(), "Rosco");
    app.reset();
}

} // namespace
