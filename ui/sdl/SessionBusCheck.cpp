#include "ui/sdl/SessionBusCheck.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr const char* AddressVariable = "DBUS_SESSION_BUS_ADDRESS";
// An address that no bus listens at: the bus library gives up on it at once, and, as it is set,
// looks no further.
constexpr const char* NoBus = "unix:path=/dev/null";

struct TBusSocket {
    sockaddr_un Address{};
    socklen_t Length = 0;
};

std::optional<TBusSocket> SocketAt(std::string_view path, bool abstract) {
    TBusSocket socket;
    if (path.empty() || path.size() + 1 >= sizeof socket.Address.sun_path)
        return std::nullopt;
    socket.Address.sun_family = AF_UNIX;
    std::memcpy(socket.Address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    socket.Length = socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    return socket;
}

// The socket of a "unix:path=..." or "unix:abstract=..." address, the kinds a session bus
// has; other kinds are left to the bus library.
std::optional<TBusSocket> SocketOfAddress(std::string_view address) {
    address = address.substr(0, address.find(';'));
    if (address.substr(0, 5) != "unix:")
        return std::nullopt;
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
    if (path.find('%') != path.npos)
        return std::nullopt;
    return SocketAt(path, abstract);
}

// The desktop's bus as the bus library finds it with no address set: a socket of this user's
// at $XDG_RUNTIME_DIR/bus.
std::optional<std::string> UserBusPath() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (!folder || !*folder)
        return std::nullopt;
    std::string path = std::string(folder) + "/bus";
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || info.st_uid != getuid() || !S_ISSOCK(info.st_mode))
        return std::nullopt;
    return path;
}

// A path as a bus address writes it: every byte but ASCII letters, digits and a few safe
// marks as %xx.
std::string AddressOfPath(std::string_view path) {
    std::string address = "unix:path=";
    for (unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            (c != 0 && std::strchr("-_/.\\*", c))) {
            address += char(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02x", c);
            address += escaped;
        }
    }
    return address;
}

// Whether the bus at the socket, connected to, fails to answer the handshake's first line in
// time. A bus that refuses the connection is no danger: the bus library gives up at once too.
bool Unanswering(const TBusSocket& bus, int timeoutMs) {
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
    if (connect(fd, reinterpret_cast<const sockaddr*>(&bus.Address), bus.Length) == 0 ||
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

void ChooseSessionBus(int timeoutMs) {
    const char* set = std::getenv(AddressVariable);
    std::optional<TBusSocket> bus;
    if (set && *set) {
        bus = SocketOfAddress(set);
    } else if (std::optional<std::string> path = UserBusPath()) {
        // Named, so that the bus library cannot go on to start a bus when it finds this one
        // otherwise than we do.
        setenv(AddressVariable, AddressOfPath(*path).c_str(), 1);
        bus = SocketAt(*path, false);
    } else {
        // Unset, the bus library would start a bus of its own through the X display.
        setenv(AddressVariable, NoBus, 1);
        return;
    }
    if (!bus || !Unanswering(*bus, timeoutMs))
        return;
    std::fprintf(stderr, "%s: the session bus does not answer; starting without it\n",
                 program_invocation_short_name);
    setenv(AddressVariable, NoBus, 1);
}
