#include "ui/sdl/X11Clipboard.h"

#include "ui/sdl/X11Library.h"

#include <chrono>
#include <climits>
#include <poll.h>

namespace {

using TClock = std::chrono::steady_clock;

// More than a name field takes many times over; a larger text is cut here.
constexpr std::size_t MostRead = 1 << 20;

struct TPropertyMatch {
    Window Requestor;
    Atom Property;
};

Bool IsNewValue(Display*, XEvent* event, XPointer match) {
    const auto* m = reinterpret_cast<const TPropertyMatch*>(match);
    return event->type == PropertyNotify && event->xproperty.window == m->Requestor &&
           event->xproperty.atom == m->Property && event->xproperty.state == PropertyNewValue;
}

Bool IsSelectionNotify(Display*, XEvent* event, XPointer requestor) {
    return event->type == SelectionNotify &&
           event->xselection.requestor == *reinterpret_cast<Window*>(requestor);
}

// Takes the first queued event that `match` accepts, sleeping on the socket until it comes or
// the deadline passes.
bool AwaitEvent(const TX11Library& x, Display* display, Bool (*match)(Display*, XEvent*, XPointer),
                XPointer argument, TClock::time_point deadline, XEvent& event) {
    for (;;) {
        if (x.CheckIfEvent(display, &event, match, argument))
            return true;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now());
        if (left.count() <= 0)
            return false;
        // What the socket held was read by the check: sleep until more comes.
        pollfd socket{x.Socket(display), POLLIN, 0};
        poll(&socket, 1, int(left.count()));
    }
}

// Reads and deletes the property; false when it is not there.
bool TakeProperty(const TX11Library& x, Display* display, Window requestor, Atom property,
                  Atom& type, std::string& bytes) {
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (x.GetWindowProperty(display, requestor, property, 0, LONG_MAX / 4, True, AnyPropertyType,
                            &type, &format, &count, &after, &data) != Success)
        return false;
    if (data) {
        bytes.assign(reinterpret_cast<const char*>(data), count * std::size_t(format / 8));
        x.Free(data);
    } else {
        bytes.clear();
    }
    return type != None;
}

} // namespace

unsigned long X11ClipboardOwner(void* connection) {
    const TX11Library* x = TX11Library::Get();
    auto* display = static_cast<Display*>(connection);
    if (!x || !display)
        return 0;
    return x->GetSelectionOwner(display, x->InternAtom(display, "CLIPBOARD", False));
}

std::optional<std::string> ReadX11Clipboard(void* connection, unsigned long requestor,
                                            unsigned long ownOwner, int timeoutMs) {
    const TX11Library* x = TX11Library::Get();
    auto* display = static_cast<Display*>(connection);
    if (!x || !display || !requestor)
        return std::nullopt;
    const Atom clipboard = x->InternAtom(display, "CLIPBOARD", False);
    const Window owner = x->GetSelectionOwner(display, clipboard);
    if (owner == None || owner == ownOwner)
        return std::nullopt;
    const Atom utf8 = x->InternAtom(display, "UTF8_STRING", False);
    const Atom incremental = x->InternAtom(display, "INCR", False);
    const Atom property = x->InternAtom(display, "UI_PASTE", False);
    const auto timeout = std::chrono::milliseconds(timeoutMs);

    x->ConvertSelection(display, clipboard, utf8, property, requestor, CurrentTime);
    XEvent event{};
    Window forRequestor = requestor;
    if (!AwaitEvent(*x, display, IsSelectionNotify, reinterpret_cast<XPointer>(&forRequestor),
                    TClock::now() + timeout, event) ||
        event.xselection.property == None)
        return std::string();
    Atom type = None;
    std::string text;
    if (!TakeProperty(*x, display, requestor, property, type, text))
        return std::string();
    if (type != incremental)
        return type == utf8 ? text : std::string();

    // Deleting the INCR property asked for the first piece; each piece deleted asks for the
    // next, and an empty piece ends the text.
    text.clear();
    TPropertyMatch match{requestor, property};
    for (;;) {
        if (!AwaitEvent(*x, display, IsNewValue, reinterpret_cast<XPointer>(&match),
                        TClock::now() + timeout, event))
            return std::string();
        // The first new value seen may be the INCR property's own, deleted already.
        std::string piece;
        if (!TakeProperty(*x, display, requestor, property, type, piece))
            continue;
        if (type != utf8)
            return std::string();
        if (piece.empty() || text.size() >= MostRead)
            return text;
        text += piece;
    }
}
