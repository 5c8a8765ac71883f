// Another program that owns the X clipboard, for the SDL back end's clipboard tests:
//
//   tarnvel_clipboard_owner TYPE PIECE TEXT SECONDS
//
// owns the clipboard for SECONDS and answers every request for UTF8_STRING with TEXT as the
// type TYPE (UTF8_STRING, or another one such as STRING), in pieces of PIECE bytes (the
// incremental transfer) when it is longer. A TEXT of "@N" is N bytes of the letters a to z
// over and over. Writes "ready" on standard output once it owns the clipboard.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

std::string TextOf(const char* argument) {
    if (argument[0] != '@')
        return argument;
    std::string text(std::strtoul(argument + 1, nullptr, 0), ' ');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: tarnvel_clipboard_owner TYPE PIECE TEXT SECONDS\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const std::size_t piece = std::max<std::size_t>(1, std::strtoul(argv[2], nullptr, 0));
    const std::string text = TextOf(argv[3]);
    const auto deadline = TClock::now() + std::chrono::duration<double>(std::atof(argv[4]));
    Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom type = XInternAtom(display, argv[1], False);
    const Atom incremental = XInternAtom(display, "INCR", False);
    XSetSelectionOwner(display, clipboard, owner, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != owner)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    // One incremental transfer at a time: the requestor's window and property, and how far.
    Window sendingTo = None;
    Atom sendingAs = None;
    std::size_t sent = 0;
    while (TClock::now() < deadline) {
        if (!XPending(display)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent answer{};
            answer.xselection.type = SelectionNotify;
            answer.xselection.requestor = request.requestor;
            answer.xselection.selection = request.selection;
            answer.xselection.target = request.target;
            answer.xselection.time = request.time;
            answer.xselection.property = None;
            if (request.target == utf8 && text.size() <= piece) {
                XChangeProperty(
                    display, request.requestor, request.property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
                answer.xselection.property = request.property;
            } else if (request.target == utf8) {
                long size = long(text.size());
                XSelectInput(display, request.requestor, PropertyChangeMask);
                XChangeProperty(display, request.requestor, request.property, incremental, 32,
                                PropModeReplace, reinterpret_cast<unsigned char*>(&size), 1);
                sendingTo = request.requestor;
                sendingAs = request.property;
                sent = 0;
                answer.xselection.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &answer);
            XFlush(display);
        } else if (event.type == PropertyNotify && event.xproperty.window == sendingTo &&
                   event.xproperty.atom == sendingAs && event.xproperty.state == PropertyDelete) {
            // Each deletion asks for the next piece; an empty one ends the transfer.
            const std::size_t length = std::min(piece, text.size() - sent);
            XChangeProperty(display, sendingTo, sendingAs, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data() + sent),
                            int(length));
            sent += length;
            if (length == 0)
                sendingTo = None;
            XFlush(display);
        }
    }
    XCloseDisplay(display);
    return 0;
}
