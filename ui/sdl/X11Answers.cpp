/*
 * Tries a connection to the X server on a thread of its own and reports how it went. The caller
 * and the thread share a TAttempt, whose lock guards both flags. The caller waits on it for at
 * most the timeout.
 */
#include "ui/sdl/X11Answers.h"

#include "ui/sdl/X11Library.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct TAttempt {
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    bool Connected = false;
};

} // namespace

std::string X11ServerUnanswered(int timeoutMs) {
    const TX11Library* x = TX11Library::Get();
    if (!x)
        return "the X library cannot be loaded";
    const char* name = std::getenv("DISPLAY");
    const std::string display = name ? name : "";
    // Owned by both sides: a thread that finishes after the caller has given up still finds it
    // alive.
    auto attempt = std::make_shared<TAttempt>();
    std::thread([attempt, x, display] {
        Display* connection = x->OpenDisplay(display.c_str());
        if (connection)
            x->CloseDisplay(connection);
        std::lock_guard<std::mutex> guard(attempt->Lock);
        attempt->Finished = true;
        attempt->Connected = connection != nullptr;
        attempt->Done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(attempt->Lock);
    // The condition is tested before sleeping too, so an attempt already finished is not missed.
    if (!attempt->Done.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                [&] { return attempt->Finished; }))
        return "the X server " + display + " does not answer";
    if (!attempt->Connected)
        return "cannot connect to the X server " + display;
    return {};
}
