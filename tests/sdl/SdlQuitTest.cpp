// The system's request to quit on an X server: SIGTERM or SIGINT at the name prompt ends the
// program with 0, the prompt closed unanswered, rather than leaving it running or spinning.

#include "SdlFixture.h"
#include "ui/dialogs/InputBox.h"
#include "ui/forms/Application.h"
#include "ui/forms/Form.h"
#include "ui/forms/Timer.h"
#include "ui/headless/BlockFontEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The start of the program, in a process of its own: the main window made and not yet shown,
// the name prompt open. Tells `ready` once the prompt's loop runs; exits with 0 when the
// prompt ended unanswered and the application was asked to quit.
[[noreturn]] void RunThePrompt(const std::string& display, int ready) {
    setenv("DISPLAY", display.c_str(), 1);
    int code = 3;
    try {
        TSdlDesktop desktop("tarnvel-test");
        TBlockFontEngine fonts;
        TApplication app(desktop, fonts);
        TForm* main = nullptr;
        app.CreateForm(main);
        TTimer* tell = main->MakeTimer();
        tell->SetInterval(50);
        tell->OnTimer = [&](TObject*) {
            tell->SetEnabled(false);
            [[maybe_unused]] ssize_t written = write(ready, "r", 1);
        };
        tell->SetEnabled(true);
        std::string name = TInputBox::Execute("Tarnvel", "Your name?", "Jeb");
        code = app.Terminated() && name == "Jeb" ? 0 : 4;
    } catch (...) {
        code = 5;
    }
    _exit(code);
}

TEST(SdlQuit, ASignalAtTheNamePromptEndsTheProgramWith0) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        ClearDisplayEnvironment();
        TXvfb xvfb;
        if (xvfb.Display().empty())
            GTEST_SKIP() << "Xvfb is not installed";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunThePrompt(xvfb.Display(), fds[1]);
        }
        close(fds[1]);
        pollfd prompting{fds[0], POLLIN, 0};
        char byte = 0;
        // Generous: a loaded machine is slow to start a program.
        const bool open = poll(&prompting, 1, 60000) > 0 && read(fds[0], &byte, 1) == 1;
        close(fds[0]);
        if (open)
            kill(child, signal);
        // Half a minute to end; one that spins or waits on is ended by SIGKILL.
        int status = 0;
        pid_t ended = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (ended == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        EXPECT_TRUE(open) << "the prompt never opened";
        EXPECT_NE(ended, 0) << "the program went on after the signal";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the program ended with status " << status;
    }
}

} // namespace
