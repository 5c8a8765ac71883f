/*
 * Starts a private sway process in a temporary folder and lets a test steer and inspect it. The
 * constructor writes a config, forks sway, then waits for its Wayland and IPC sockets and for an
 * active output, so a finished object is ready for use. After that, commands, window lookups and
 * pixel reads each run a helper program through one function that collects its output: the first
 * two reach sway over the IPC socket, the last over the Wayland socket. The destructor ends sway
 * before it removes the folder.
 */
#include "SwayRig.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr uid_t Nobody = 65534;
// Generous: a loaded machine is slow to start a compositor.
constexpr auto StartTimeout = std::chrono::seconds(60);

// Runs a program to its end with the given environment added; its standard output.
std::string Run(const std::vector<std::string>& argv,
                const std::vector<std::string>& environment = {}, int* status = nullptr) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        // putenv keeps the pointer rather than a copy; the strings live in the child's image of
        // the caller's vector, which lasts until the exec.
        for (const std::string& setting : environment)
            putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when the exec failed. _exit skips the exit handlers and stdio buffers
        // inherited from the test program, and 127 gives the caller a nonzero status.
        _exit(127);
    }
    // While the parent holds its own write end, read would never report the end of the output.
    close(out[1]);
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = read(out[0], chunk, sizeof chunk)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        text.append(chunk, std::size_t(got));
    }
    close(out[0]);
    int result = 0;
    // Waits only after the pipe is drained: a child with more output than the pipe holds would
    // block in write and never end. The result is the raw wait status, which is 0 just for a
    // normal exit with code 0.
    waitpid(pid, &result, 0);
    if (status)
        *status = result;
    return text;
}

// Reads the tree with Python, which the tests need anyway, rather than with a JSON parser of
// our own: the window of that process and title, shown and laid out.
const char* const FindView = R"(
import json, subprocess, sys
tree = json.loads(subprocess.check_output(["swaymsg", "-s", sys.argv[1], "-r", "-t", "get_tree"]))
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
for n in walk(tree):
    r, w = n.get("rect"), n.get("window_rect")
    if (n.get("pid") == int(sys.argv[2]) and (n.get("name") or "") == sys.argv[3]
            and n.get("visible") and n["deco_rect"]["height"] > 0
            and int(sys.argv[4]) in (0, w["width"]) and int(sys.argv[5]) in (0, w["height"])):
        print(n["id"], r["x"] + w["x"], r["y"] + w["y"], w["width"], w["height"],
              int(bool(n.get("focused"))))
        break
)";

} // namespace

TSwayRig::TSwayRig(int width, int height) : FWidth(width), FHeight(height) {
    char folder[] = "/tmp/tarnvel-sway-XXXXXX";
    if (!mkdtemp(folder))
        throw std::runtime_error("no folder for sway");
    FFolder = folder;
    const std::string runtime = FFolder + "/sway";
    FClientRuntime = FFolder + "/player";
    mkdir(runtime.c_str(), 0700);
    mkdir(FClientRuntime.c_str(), 0700);
    const std::string config = FFolder + "/config";
    std::ofstream(config) << "xwayland disable\n"
                          << "output HEADLESS-1 resolution " << width << "x" << height
                          << " position 0 0\n"
                          << "input type:keyboard repeat_delay " << RepeatDelayMs << "\n"
                          << "input type:keyboard repeat_rate " << RepeatRate << "\n";
    const bool root = geteuid() == 0;
    if (root) {
        if (chown(runtime.c_str(), Nobody, Nobody) != 0)
            throw std::runtime_error("cannot hand sway its runtime folder");
        // mkdtemp makes the folder for its owner alone, so sway as another user could not pass
        // through it to its config and runtime folder.
        chmod(FFolder.c_str(), 0755);
        chmod(config.c_str(), 0644);
    }
    FPid = fork();
    if (FPid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        setsid();
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        const std::string home = "HOME=" + runtime, xdg = "XDG_RUNTIME_DIR=" + runtime;
        const char* path = std::getenv("PATH");
        const std::string paths = std::string("PATH=") + (path ? path : "/usr/bin:/bin");
        // This is sway's whole environment, not an addition to the test's, so a display variable
        // set for the test does not reach it.
        char* env[] = {const_cast<char*>(paths.c_str()),
                       const_cast<char*>(home.c_str()),
                       const_cast<char*>(xdg.c_str()),
                       const_cast<char*>("WLR_BACKENDS=headless"),
                       const_cast<char*>("WLR_LIBINPUT_NO_DEVICES=1"),
                       const_cast<char*>("WLR_RENDERER=pixman"),
                       nullptr};
        if (root) {
            // Groups go first and the user last: once setuid has given up root, the process may no
            // longer change its groups.
            if (setgroups(0, nullptr) != 0 || setgid(Nobody) != 0 || setuid(Nobody) != 0)
                _exit(126);
        }
        execle("/usr/bin/sway", "sway", "--config", config.c_str(), static_cast<char*>(nullptr),
               env);
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (FSocket.empty() || FIpc.empty()) {
        int status = 0;
        // Nonzero here means sway has ended and has been reaped, so its process number must not be
        // used again.
        if (waitpid(FPid, &status, WNOHANG) == FPid) {
            FPid = -1;
            throw std::runtime_error("sway did not start (Debian: sway)");
        }
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("sway did not make its sockets in time");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (DIR* dir = opendir(runtime.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                // A socket such as wayland-1 comes with a wayland-1.lock beside it, which nobody
                // can connect to. The full path is kept because clients run with a different
                // runtime folder.
                if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos)
                    FSocket = runtime + "/" + name;
                else if (name.rfind("sway-ipc.", 0) == 0)
                    FIpc = runtime + "/" + name;
            }
            closedir(dir);
        }
    }
    // The output comes a moment after the sockets.
    for (;;) {
        int status = 0;
        const std::string outputs =
            Run({"swaymsg", "-s", FIpc, "-r", "-t", "get_outputs"}, {}, &status);
        // Matches the text of swaymsg's JSON, space after the colon included. The deadline is the
        // one set before the socket wait, so both waits share the 60 seconds.
        if (status == 0 && outputs.find("\"active\": true") != std::string::npos)
            break;
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("sway has no output");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TSwayRig::~TSwayRig() {
    // The check matters beyond tidiness: kill with -1 would signal every process the user may
    // signal. Waiting for the end keeps sway from using the folder while it is being removed.
    if (FPid > 0) {
        kill(FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
    }
    Run({"rm", "-rf", FFolder});
}

void TSwayRig::Command(const std::string& command) {
    int status = 0;
    // The double dash ends swaymsg's own options, so a command containing dashes is passed on to
    // sway whole.
    const std::string answer = Run({"swaymsg", "-s", FIpc, "--", command}, {}, &status);
    if (status != 0)
        throw std::runtime_error("sway refused " + command + ": " + answer);
}

std::optional<TSwayRig::TView> TSwayRig::View(pid_t pid, const std::string& title, int width,
                                              int height) const {
    // Python puts "-c" in argv[0], so the socket is argv[1], followed by process, title, width and
    // height; a 0 for either size matches any. The script prints six numbers for the first match,
    // adding the window_rect offset to rect: 100 and 2 give a left edge of 102. With no match, or
    // if the script fails, nothing is printed and the extraction below fails.
    std::istringstream found(Run({"python3", "-c", FindView, FIpc, std::to_string(pid), title,
                                  std::to_string(width), std::to_string(height)}));
    TView view;
    int focused = 0;
    if (!(found >> view.Id >> view.Left >> view.Top >> view.Width >> view.Height >> focused))
        return std::nullopt;
    view.Focused = focused != 0;
    return view;
}

TColor TSwayRig::Pixel(int x, int y) const {
    const std::string ppm =
        Run({"grim", "-t", "ppm", "-g", std::to_string(x) + "," + std::to_string(y) + " 1x1", "-"},
            {"WAYLAND_DISPLAY=" + FSocket});
    // The header, then the one pixel's three bytes.
    if (ppm.size() < 3 || ppm.compare(0, 2, "P6") != 0)
        return 0;
    // Counting from the end avoids parsing the header: "P6", "1 1" and "255" with their newlines
    // take 11 bytes, so the pixel is bytes 11 to 13 of 14. Unsigned matters, as a plain char could
    // turn 200 into -56.
    const auto* rgb = reinterpret_cast<const unsigned char*>(ppm.data() + ppm.size() - 3);
    return RGB(rgb[0], rgb[1], rgb[2]);
}
