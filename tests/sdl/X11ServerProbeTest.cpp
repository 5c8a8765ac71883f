// The probe of a local X server: displays elsewhere are left alone; on this machine's sockets, a
// running server answers, a socket that takes the connection and says nothing is silent, and
// a display nobody serves is refused.

#include "ui/sdl/X11ServerProbe.h"
#include "SdlFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int ProbeTimeoutMs = 300;

// A listening socket at a display number that nothing else uses, in the abstract namespace
// where Xlib looks first; it takes connections and never answers. Closed, the number is free.
class TSilentDisplay {
public:
    TSilentDisplay() {
        for (int number = 300; number < 400 && FNumber < 0; ++number) {
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            struct stat info {};
            if (lstat(path.c_str(), &info) == 0)
                continue;
            FSocket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, path.data(), path.size());
            const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (bind(FSocket, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                listen(FSocket, 8) == 0) {
                FNumber = number;
            } else {
                close(FSocket);
                FSocket = -1;
            }
        }
    }
    ~TSilentDisplay() { Close(); }
    TSilentDisplay(const TSilentDisplay&) = delete;
    TSilentDisplay& operator=(const TSilentDisplay&) = delete;

    // Empty when no number was free.
    std::string Display() const {
        std::string display;
        if (FNumber >= 0)
            display = std::to_string(FNumber).insert(0, 1, ':');
        return display;
    }
    void Close() {
        if (FSocket >= 0)
            close(FSocket);
        FSocket = -1;
    }

private:
    int FSocket = -1;
    int FNumber = -1;
};

TEST(X11ServerProbe, LeavesDisplaysElsewhereUnprobed) {
    for (const char* display : {"", "localhost:0", "127.0.0.1:5", "tcp/localhost:3",
                                "inet6/[::1]:2", "unix:", ":x", ":1x", "host/unix:4"}) {
        SCOPED_TRACE(display);
        EXPECT_EQ(ProbeX11Server(display, ProbeTimeoutMs).Answer, TX11Answer::NotLocal);
    }
}

TEST(X11ServerProbe, HearsARunningServerUnderEveryNameOfItsDisplay) {
    TXvfb xvfb;
    if (xvfb.Display().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    const std::string number = xvfb.Display().substr(xvfb.Display().find(':') + 1);
    for (const std::string& display :
         {":" + number, ":" + number + ".0", "unix:" + number, "unix/unix:" + number + ".0"}) {
        SCOPED_TRACE(display);
        const TX11Probe probe = ProbeX11Server(display, 5000);
        EXPECT_EQ(probe.Answer, TX11Answer::Answered);
        EXPECT_NE(probe.Connection, nullptr) << "the probe's connection is not kept";
    }
}

TEST(X11ServerProbe, TellsASilentServerFromNone) {
    TSilentDisplay silent;
    ASSERT_FALSE(silent.Display().empty()) << "no free display number";
    EXPECT_EQ(ProbeX11Server(silent.Display(), ProbeTimeoutMs).Answer, TX11Answer::Silent);
    EXPECT_EQ(ProbeX11Server("unix" + silent.Display() + ".0", ProbeTimeoutMs).Answer,
              TX11Answer::Silent);
    silent.Close();
    EXPECT_EQ(ProbeX11Server(silent.Display(), ProbeTimeoutMs).Answer, TX11Answer::Refused);
}

} // namespace
