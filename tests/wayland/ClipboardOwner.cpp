/*
 * Puts a fixed text on the Wayland clipboard from a connection of its own, through the data
 * control protocol, which needs neither a window nor keyboard focus. The constructor connects,
 * binds the seat and the manager, makes the device and the source, and claims the selection before
 * it starts a thread. From then on that thread alone handles the connection's events, and each
 * request for the text reaches OnSend, which writes it or keeps the reader waiting. The destructor
 * wakes and joins the thread before it releases what the thread uses.
 */
#include "ClipboardOwner.h"

#include <wayland-client.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace {

// The data control protocol's messages, as its XML file states them; no header of it is
// installed.
extern const wl_interface SourceInterface;
// Declared ahead because the type tables take the addresses of these interfaces, whose definitions
// in turn need the message tables. Without extern, a const object here would need its initializer
// at once.
extern const wl_interface DeviceInterface;
extern const wl_interface OfferInterface;

// One entry for each argument, null where the argument is not a typed object. Two entries cover
// the longest messages that use it, "send" and "receive"; a message with three such arguments
// would need a longer table.
const wl_interface* NoTypes[] = {nullptr, nullptr};
const wl_interface* CreateSourceTypes[] = {&SourceInterface};
const wl_interface* GetDeviceTypes[] = {&DeviceInterface, &wl_seat_interface};
const wl_interface* SetSelectionTypes[] = {&SourceInterface};
const wl_interface* NewOfferTypes[] = {&OfferInterface};
const wl_interface* OfferTypes[] = {&OfferInterface};

// A message's position in its array is its opcode, so the order is part of the protocol. In the
// signatures n is a new object, o an object, s a string, h a file descriptor, and ? allows null.
const wl_message ManagerRequests[] = {{"create_data_source", "n", CreateSourceTypes},
                                      {"get_data_device", "no", GetDeviceTypes},
                                      {"destroy", "", NoTypes}};
// The numbers are the version, the count of requests and, after the requests, the count of events.
// Each count must match its array.
const wl_interface ManagerInterface = {
    "zwlr_data_control_manager_v1", 1, 3, ManagerRequests, 0, nullptr};
const wl_message DeviceRequests[] = {{"set_selection", "?o", SetSelectionTypes},
                                     {"destroy", "", NoTypes}};
const wl_message DeviceEvents[] = {
    {"data_offer", "n", NewOfferTypes}, {"selection", "?o", OfferTypes}, {"finished", "", NoTypes}};
const wl_interface DeviceInterface = {
    "zwlr_data_control_device_v1", 1, 2, DeviceRequests, 3, DeviceEvents};
const wl_message SourceRequests[] = {{"offer", "s", NoTypes}, {"destroy", "", NoTypes}};
const wl_message SourceEvents[] = {{"send", "sh", NoTypes}, {"cancelled", "", NoTypes}};
const wl_interface SourceInterface = {
    "zwlr_data_control_source_v1", 1, 2, SourceRequests, 2, SourceEvents};
const wl_message OfferRequests[] = {{"receive", "sh", NoTypes}, {"destroy", "", NoTypes}};
const wl_message OfferEvents[] = {{"offer", "s", NoTypes}};
const wl_interface OfferInterface = {
    "zwlr_data_control_offer_v1", 1, 2, OfferRequests, 1, OfferEvents};

// Opcodes count from 0 within each interface, so values repeat: the first two belong to the
// manager, SetSelection to the device and Offer to the source.
enum : std::uint32_t { CreateSource = 0, GetDevice = 1, SetSelection = 0, Offer = 0 };

// The device's events are not wanted, but libwayland needs a listener for each of them.
void OnDataOffer(void*, wl_proxy*, wl_proxy*) {}
// libwayland made a proxy for the offer when data_offer announced it, and it is freed here because
// nobody reads it. The offer is null when the clipboard is empty.
void OnSelection(void*, wl_proxy*, wl_proxy* offer) {
    if (offer)
        wl_proxy_destroy(offer);
}
void OnFinished(void*, wl_proxy*) {}
// libwayland reads a listener as a plain array of function pointers indexed by event opcode, so
// the members must keep the order of DeviceEvents.
struct TDeviceListener {
    void (*DataOffer)(void*, wl_proxy*, wl_proxy*);
    void (*Selection)(void*, wl_proxy*, wl_proxy*);
    void (*Finished)(void*, wl_proxy*);
} const DeviceListener = {OnDataOffer, OnSelection, OnFinished};

// Sent when the source is replaced as the selection. The owner does not claim the clipboard back.
void OnCancelled(void*, wl_proxy*) {}
struct TSourceListener {
    void (*Send)(void*, wl_proxy*, const char*, int);
    void (*Cancelled)(void*, wl_proxy*);
};

// Called for each global the compositor announces. The first seat is kept and later ones are
// passed over. Both objects are bound at version 1, the version the tables above describe.
void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
    auto* found = static_cast<std::pair<wl_seat*, wl_proxy*>*>(data);
    if (std::string_view(interface) == "wl_seat" && !found->first)
        found->first =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::string_view(interface) == ManagerInterface.name)
        found->second =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &ManagerInterface, 1));
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

} // namespace

TWaylandClipboardOwner::TWaylandClipboardOwner(const std::string& display, std::string text,
                                               TAnswer answer)
    : FText(std::move(text)), FAnswer(answer) {
    FDisplay = wl_display_connect(display.c_str());
    if (!FDisplay)
        throw std::runtime_error("cannot connect to " + display);
    std::pair<wl_seat*, wl_proxy*> found{nullptr, nullptr};
    static const wl_registry_listener listener = {Global, GlobalRemove};
    wl_registry* registry = wl_display_get_registry(FDisplay);
    wl_registry_add_listener(registry, &listener, &found);
    // Waits until the compositor has announced its globals, so both pointers are settled
    // afterwards. The registry is destroyed next, so no later event can write to the local pair.
    wl_display_roundtrip(FDisplay);
    wl_registry_destroy(registry);
    FSeat = found.first;
    FManager = found.second;
    if (!FSeat || !FManager)
        throw std::runtime_error("the compositor has no data control");
    // The null stands in the place of the new object's id, which libwayland fills in itself.
    FDevice = wl_proxy_marshal_flags(FManager, GetDevice, &DeviceInterface, 1, 0, nullptr, FSeat);
    wl_proxy_add_listener(
        FDevice, reinterpret_cast<void (**)()>(const_cast<TDeviceListener*>(&DeviceListener)),
        this);
    FSource = wl_proxy_marshal_flags(FManager, CreateSource, &SourceInterface, 1, 0, nullptr);
    static const TSourceListener sourceListener = {OnSend, OnCancelled};
    wl_proxy_add_listener(
        FSource, reinterpret_cast<void (**)()>(const_cast<TSourceListener*>(&sourceListener)),
        this);
    // The types must be offered before the source becomes the selection; the protocol treats a
    // later offer as an error.
    for (const char* type : {"text/plain;charset=utf-8", "text/plain"})
        wl_proxy_marshal_flags(FSource, Offer, nullptr, 1, 0, type);
    wl_proxy_marshal_flags(FDevice, SetSelection, nullptr, 1, 0, FSource);
    // Returns once the compositor has handled the requests, so the text is on the clipboard when
    // the constructor ends.
    wl_display_roundtrip(FDisplay);
    if (pipe2(FWake, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    // A reader that has had enough closes its end while the owner writes.
    signal(SIGPIPE, SIG_IGN);
    // Started last, when the pipe and the proxies it works with are all in place.
    FThread = std::thread([this] { Serve(); });
}

TWaylandClipboardOwner::~TWaylandClipboardOwner() {
    FStop = true;
    // Wakes the thread out of its endless poll. The byte is never read, so later polls return at
    // once too until the thread sees FStop.
    if (write(FWake[1], "x", 1) < 0) {
    }
    // The thread uses the pipe, the display and FHeld, so all of them are left alone until it has
    // ended.
    FThread.join();
    for (int fd : FHeld)
        close(fd);
    close(FWake[0]);
    close(FWake[1]);
    wl_display_disconnect(FDisplay);
}

void TWaylandClipboardOwner::OnSend(void* data, wl_proxy*, const char*, int fd) {
    auto* self = static_cast<TWaylandClipboardOwner*>(data);
    ++self->FRequests;
    // Keeping the descriptor open leaves the reader with neither data nor an end of file until the
    // destructor closes it.
    if (self->FAnswer == TAnswer::Never) {
        self->FHeld.push_back(fd);
        return;
    }
    // Blocking: the reader reads as this writes.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::size_t done = 0;
    // A write may take only part of the text: if 40 of 100 bytes go out, the next one starts at
    // offset 40. An interrupted write is tried again, and any other failure, such as a reader that
    // has closed its end, stops the loop.
    while (done < self->FText.size()) {
        const ssize_t wrote = write(fd, self->FText.data() + done, self->FText.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            break;
        done += std::size_t(wrote);
    }
    // Closing is what tells the reader that the text is complete.
    close(fd);
}

void TWaylandClipboardOwner::Serve() {
    while (!FStop) {
        wl_display_flush(FDisplay);
        // Fails while events are still queued, so those are dispatched first and the read is
        // prepared again.
        if (wl_display_prepare_read(FDisplay) != 0) {
            wl_display_dispatch_pending(FDisplay);
            continue;
        }
        pollfd fds[2] = {{wl_display_get_fd(FDisplay), POLLIN, 0}, {FWake[0], POLLIN, 0}};
        poll(fds, 2, -1);
        // A prepared read must be ended by either reading or cancelling, so the cancel covers a
        // wake-up that came from the pipe alone.
        if (fds[0].revents & POLLIN)
            wl_display_read_events(FDisplay);
        else
            wl_display_cancel_read(FDisplay);
        // OnSend runs inside this call, on this thread. A negative result means the connection has
        // failed, and the thread ends.
        if (wl_display_dispatch_pending(FDisplay) < 0)
            return;
    }
}
