#include "ui/sdl/X11ServerProbe.h"

#include <X11/Xauth.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <optional>
#include <poll.h>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

struct TSocket {
    explicit TSocket(int fd) : Fd(fd) {}
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;
    ~TSocket() { close(Fd); }

    const int Fd;
};

// The display number of ":N", ":N.S", "unix:N" or "unix/unix:N" and the like; nothing for a
// display reached otherwise.
std::optional<std::string> LocalDisplayNumber(std::string_view display) {
    if (display.substr(0, 5) == "unix/")
        display.remove_prefix(5);
    const std::size_t colon = display.rfind(':');
    if (colon == display.npos)
        return std::nullopt;
    const std::string_view host = display.substr(0, colon);
    std::string_view number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if ((!host.empty() && host != "unix") || number.empty() || number.size() > 9 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::string(number);
}

int Left(TClock::time_point deadline) {
    auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
    return int(std::max<long long>(rest.count(), 0));
}

// Connected to the abstract socket or, failing that, to the one in /tmp/.X11-unix, as Xlib
// tries them; -1 when neither takes the connection by the deadline.
int Connect(const std::string& number, TClock::time_point deadline) {
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
        const auto length =
            socklen_t(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
        for (;;) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0)
                return -1;
            if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
                return fd;
            const int error = errno;
            close(fd);
            // A full backlog: the server is slow to take connections, or takes none.
            if (error != EAGAIN || Left(deadline) == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return -1;
}

using TGetAuth = Xauth* (*)(unsigned short, unsigned short, const char*, unsigned short,
                            const char*, int, char**, const int*);
using TDisposeAuth = void (*)(Xauth*);

// This user's cookie for the display, as Xlib finds it for a local connection; empty where there
// is none (the server may not ask for one).
std::pair<std::string, std::string> Cookie(const std::string& number) {
    static void* library = dlopen("libXau.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return {};
    auto get = reinterpret_cast<TGetAuth>(dlsym(library, "XauGetBestAuthByAddr"));
    auto dispose = reinterpret_cast<TDisposeAuth>(dlsym(library, "XauDisposeAuth"));
    char host[256] = {};
    if (!get || !dispose || gethostname(host, sizeof host - 1) != 0)
        return {};
    static const char* kind = "MIT-MAGIC-COOKIE-1";
    const int kindLength = int(std::strlen(kind));
    char* kinds[] = {const_cast<char*>(kind)};
    Xauth* found = get(FamilyLocal, (unsigned short)std::strlen(host), host,
                       (unsigned short)number.size(), number.c_str(), 1, kinds, &kindLength);
    if (!found)
        return {};
    std::pair<std::string, std::string> cookie{std::string(found->name, found->name_length),
                                               std::string(found->data, found->data_length)};
    dispose(found);
    return cookie;
}

// The opening request of a connection: byte order, protocol 11.0, the authorisation's name and
// data, each padded to four bytes.
std::string OpeningRequest(const std::pair<std::string, std::string>& cookie) {
    const std::uint16_t one = 1;
    char order;
    std::memcpy(&order, &one, 1);
    std::string request(12, '\0');
    request[0] = order == 1 ? 'l' : 'B';
    const std::uint16_t fields[] = {11, 0, std::uint16_t(cookie.first.size()),
                                    std::uint16_t(cookie.second.size())};
    std::memcpy(&request[2], fields, sizeof fields);
    for (const std::string& part : {cookie.first, cookie.second}) {
        request += part;
        request.append((4 - part.size() % 4) % 4, '\0');
    }
    return request;
}

} // namespace

TX11Probe ProbeX11Server(const std::string& display, int timeoutMs) {
    const std::optional<std::string> number = LocalDisplayNumber(display);
    if (!number)
        return {TX11Answer::NotLocal, nullptr};
    const auto deadline = TClock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = Connect(*number, deadline);
    if (fd < 0)
        return {Left(deadline) == 0 ? TX11Answer::Silent : TX11Answer::Refused, nullptr};
    auto connection = std::make_shared<TSocket>(fd);
    pollfd waitFor{fd, POLLOUT, 0};
    const std::string request = OpeningRequest(Cookie(*number));
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            // The server has gone already: Xlib finds that at once too.
            return {TX11Answer::Answered, nullptr};
        } else if (poll(&waitFor, 1, Left(deadline)) == 0) {
            return {TX11Answer::Silent, nullptr};
        }
    }
    // Any reply will do: success, failure or a demand for more authentication all come at once
    // from a server that is running; so does the end of the connection.
    waitFor.events = POLLIN;
    int ready;
    do
        ready = poll(&waitFor, 1, Left(deadline));
    while (ready < 0 && errno == EINTR);
    if (ready == 0)
        return {TX11Answer::Silent, nullptr};
    return {TX11Answer::Answered, std::move(connection)};
}
