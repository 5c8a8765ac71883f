/*
 * Finds a window by asking the compositor for the view with a given process id, title and, for
 * forms, client size. The view's id then addresses sway commands for focus, move and close, while
 * its position turns client coordinates into screen ones for clicks and pixel reads. A child
 * process supplies the other program's window.
 */
#include "WaylandDriver.h"

#include "ui/forms/Form.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Must equal the title the child program gives its window, or WaitView runs out of time.
constexpr const char* OtherCaption = "Another program";
// Generous: a loaded machine is slow to map a window.
constexpr auto Patience = std::chrono::seconds(30);

// Letters become lower-case names, so 'A' gives "a" and Shift has to be pressed as a key of its
// own. Keys not listed, digits among them, throw.
std::string KeySymOf(TKey key) {
    if (key >= 'A' && key <= 'Z')
        return std::string(1, char('a' + (key - 'A')));
    switch (key) {
    case VK_SHIFT:
        return "Shift_L";
    case VK_RETURN:
        return "Return";
    case VK_ESCAPE:
        return "Escape";
    case VK_SPACE:
        return "space";
    default:
        throw std::invalid_argument("no key sym for key " + std::to_string(key));
    }
}

} // namespace

TWaylandDriver::TWaylandDriver() : FSway(1024, 768) {
    // Set before the SDL desktop is made, since SDL picks its video driver and finds the
    // compositor's socket through the environment.
    setenv("WAYLAND_DISPLAY", FSway.Socket().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", FSway.ClientRuntime().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "wayland", 1);
    unsetenv("DISPLAY");
    // The keyboard first: the seat has none until it comes, and SDL 2.26 does not survive one
    // that comes and goes.
    FInput = std::make_unique<TWaylandInput>(FSway.Socket());
    FDesktop = std::make_unique<TSdlDesktop>("tarnvel-conformance");
}

TWaylandDriver::~TWaylandDriver() {
    // SDL goes first, while its compositor and keyboard still exist; FSway, declared first, is
    // destroyed last.
    FDesktop.reset();
    if (FOther > 0) {
        kill(FOther, SIGTERM);
        waitpid(FOther, nullptr, 0);
    }
    FInput.reset();
}

TSwayRig::TView TWaylandDriver::WaitView(pid_t pid, const TForm& form, bool focused) const {
    return WaitView(pid, form.Caption(), focused, form.ClientSize().Width,
                    form.ClientSize().Height);
}

TSwayRig::TView TWaylandDriver::WaitView(pid_t pid, const std::string& title, bool focused,
                                         int width, int height) const {
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    for (;;) {
        // Looks before checking the deadline, so even a late call gets one try. Without focused, a
        // matching view is enough.
        if (auto view = FSway.View(pid, title, width, height); view && (view->Focused || !focused))
            return *view;
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the window \"" + title + "\" did not come" +
                                     (focused ? " with the keyboard" : ""));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void TWaylandDriver::Press(TKey key) {
    FInput->Key(KeySymOf(key), true);
}

void TWaylandDriver::Release(TKey key) {
    FInput->Key(KeySymOf(key), false);
}

void TWaylandDriver::Click(const TForm& form, int x, int y) {
    const auto view =
        FSway.View(getpid(), form.Caption(), form.ClientSize().Width, form.ClientSize().Height);
    if (!view)
        throw std::runtime_error("the form's window is not shown");
    // A view at 100,50 clicked at 10,20 gets the pointer at 110,70. Unlike the waiting methods,
    // this looks for the window once.
    FInput->MoveTo(view->Left + x, view->Top + y, FSway.Width(), FSway.Height());
    FInput->Button(true);
    FInput->Button(false);
}

pid_t TWaylandDriver::StartOther(const TSize& size) const {
    const pid_t pid = fork();
    if (pid == 0) {
        // Survives the exec, so the child does not outlive a test program that dies early.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const std::string width = std::to_string(size.Width), height = std::to_string(size.Height);
        execl(TARNVEL_OTHER_WINDOW, TARNVEL_OTHER_WINDOW, width.c_str(), height.c_str(),
              static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit skips the exit handlers copied from the parent.
        _exit(127);
    }
    return pid;
}

void TWaylandDriver::KeyboardAway() {
    // Started on first use, then kept for later calls until the destructor ends it.
    if (FOther < 0)
        FOther = StartOther({64, 64});
    const TSwayRig::TView other = WaitView(FOther, OtherCaption, false);
    FSway.Command("[con_id=" + std::to_string(other.Id) + "] focus");
}

void TWaylandDriver::KeyboardBack(const TForm& form) {
    const TSwayRig::TView view = WaitView(getpid(), form, false);
    FSway.Command("[con_id=" + std::to_string(view.Id) + "] focus");
}

bool TWaylandDriver::CoverAndUncover(const TForm& form, const TRect& area) {
    const TSwayRig::TView view = WaitView(getpid(), form, false);
    const pid_t cover = StartOther({area.Width, area.Height});
    // The process id tells this window from FOther's, which has the same caption.
    const TSwayRig::TView covering = WaitView(cover, OtherCaption, false);
    FSway.Command("[con_id=" + std::to_string(covering.Id) + "] move position " +
                  std::to_string(view.Left + area.Left) + " " +
                  std::to_string(view.Top + area.Top));
    kill(cover, SIGTERM);
    waitpid(cover, nullptr, 0);
    // The compositor keeps every window's last picture: nothing of it is lost.
    return false;
}

bool TWaylandDriver::AskToClose(const TForm& form) {
    // As the compositor's close binding does.
    const TSwayRig::TView view = WaitView(getpid(), form, false);
    // In sway this asks the window to close and does not signal the process, which here is the
    // test itself.
    FSway.Command("[con_id=" + std::to_string(view.Id) + "] kill");
    return true;
}

TColor TWaylandDriver::ShownPixel(const TForm& form, int x, int y) {
    const auto view =
        FSway.View(getpid(), form.Caption(), form.ClientSize().Width, form.ClientSize().Height);
    // A missing window gives 0, the same as a pixel of that value.
    return view ? FSway.Pixel(view->Left + x, view->Top + y) : 0;
}
