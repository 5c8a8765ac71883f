#include "ui/sdl/SessionBusCheck.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The socket of a "unix:path=..." or "unix:abstract=..." address, the kinds a session bus
// has; other kinds are left to the bus library.
bool SocketAddress(std::string_view address, sockaddr_un& socketAddress, socklen_t& length) {
    address = address.substr(0, address.find(';'));
    if (address.substr(0, 5) != "unix:")
        return false;
    address.remove_prefix(5);
    bool abstract = false;
    std::string_view path;
    while (!address.empty()) {
        std::string_view pair = address.substr(0, address.find(','));
        address.remove_prefix(std::min(address.size(), pair.size() + 1));
        if (pair.substr(0, 5) == "path=")
            path = pair.substr(5);
        else if (pair.substr(0, 9) == "abstract=") {
            path = pair.substr(9);
            abstract = true;
        }
    }
    // Escaped characters (%xx) are rare in these paths; such an address is left alone.
    if (path.empty() || path.find('%') != path.npos ||
        path.size() + 1 >= sizeof socketAddress.sun_path)
        return false;
    socketAddress = {};
    socketAddress.sun_family = AF_UNIX;
    std::memcpy(socketAddress.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    return true;
}

// Whether the bus at the address, connected to, answers the handshake's first line in time.
// A bus that refuses the connection is no danger: the bus library gives up at once too.
bool Unanswering(const sockaddr_un& address, socklen_t length, int timeoutMs) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool hung = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    auto left = [&] {
        auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        return int(std::max<long long>(rest.count(), 0));
    };
    pollfd waitFor{fd, POLLOUT, 0};
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 ||
        (errno == EINPROGRESS && poll(&waitFor, 1, left()) == 1)) {
        // The handshake begins with a zero byte; a bare AUTH asks the bus for its mechanisms.
        static const char hello[] = "\0AUTH\r\n";
        if (send(fd, hello, sizeof hello - 1, MSG_NOSIGNAL) == ssize_t(sizeof hello - 1)) {
            waitFor.events = POLLIN;
            int ready = 0;
            do
                ready = poll(&waitFor, 1, left());
            while (ready < 0 && errno == EINTR);
            hung = ready == 0;
        }
    } else {
        hung = errno == EINPROGRESS;
    }
    close(fd);
    return hung;
}

} // namespace

void HideAnUnansweringSessionBus(int timeoutMs) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    sockaddr_un socketAddress{};
    socklen_t length = 0;
    if (!address || !SocketAddress(address, socketAddress, length) ||
        !Unanswering(socketAddress, length, timeoutMs))
        return;
    std::fprintf(stderr, "%s: the session bus does not answer; starting without it\n",
                 program_invocation_short_name);
    // Unset, the bus library would go looking for another bus, and might start one.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 1);
}
