#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

struct wl_display;
struct wl_proxy;
struct wl_seat;

// Another program's clipboard on a Wayland compositor: it makes its text the selection
// through the compositor's data control (wlroots compositors have it), without a window, and
// answers every reader from a thread and a connection of its own: with the whole text, or
// never (holding the reader's pipe open until it goes).
class TWaylandClipboardOwner {
public:
    enum class TAnswer { Whole, Never };
    TWaylandClipboardOwner(const std::string& display, std::string text, TAnswer answer);
    ~TWaylandClipboardOwner();
    TWaylandClipboardOwner(const TWaylandClipboardOwner&) = delete;
    TWaylandClipboardOwner& operator=(const TWaylandClipboardOwner&) = delete;

    // How many readers asked so far.
    int Requests() const { return FRequests; }

private:
    static void OnSend(void* data, wl_proxy*, const char* type, int fd);
    void Serve();

    std::string FText;
    TAnswer FAnswer;
    wl_display* FDisplay = nullptr;
    wl_seat* FSeat = nullptr;
    wl_proxy* FManager = nullptr;
    wl_proxy* FDevice = nullptr;
    wl_proxy* FSource = nullptr;
    std::vector<int> FHeld;
    std::atomic<int> FRequests{0};
    std::atomic<bool> FStop{false};
    int FWake[2] = {-1, -1};
    std::thread FThread;
};
