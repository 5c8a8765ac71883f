/*
 * Reads the text that other Wayland clients have put in the clipboard. The compositor announces
 * offers and their types through the static handlers, which run while the connection's queue is
 * dispatched and keep each offer in FOffers until it is forgotten. Read asks the selection's owner
 * for its best text type and drains the pipe that the owner writes to. SelectionSetHere marks the
 * program's own offer, so that Read returns nothing for it.
 */
#include "ui/sdl/WaylandClipboard.h"

#include "ui/sdl/WaylandConnection.h"
#include "ui/sdl/WaylandProtocol.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <unistd.h>

namespace {

// More than a name field takes many times over; a larger text is cut here.
constexpr std::size_t MostRead = 1 << 20;

// The text types, best first.
constexpr std::array<std::string_view, 4> TextTypes{"text/plain;charset=utf-8", "UTF8_STRING",
                                                    "text/plain", "TEXT"};

} // namespace

TWaylandClipboard::TWaylandClipboard(TWaylandConnection& connection,
                                     wl_data_device_manager* manager, wl_seat* seat)
    : FConnection(connection) {
    static const wl_data_device_listener listener = {
        .data_offer = OnDataOffer,
        .enter = OnEnter,
        .leave = OnLeave,
        .motion = OnMotion,
        .drop = OnDrop,
        .selection = OnSelection,
    };
    FDevice = wl_data_device_manager_get_data_device(manager, seat);
    wl_data_device_add_listener(FDevice, &listener, this);
}

TWaylandClipboard::~TWaylandClipboard() {
    for (TOffer& offer : FOffers)
        wl_data_offer_destroy(offer.Handle);
    if (wl_data_device_get_version(FDevice) >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION)
        wl_data_device_release(FDevice);
    else
        wl_data_device_destroy(FDevice);
}

TWaylandClipboard::TOffer* TWaylandClipboard::Find(wl_data_offer* offer) {
    auto found = std::find_if(FOffers.begin(), FOffers.end(),
                              [offer](const TOffer& o) { return o.Handle == offer; });
    return found == FOffers.end() ? nullptr : &*found;
}

// Destroys an offer that is no longer in use. Callers change FSelection or FDragged first, since
// an offer still held by either one stays. FOwn is cleared along with it, or a later offer at the
// same address would pass for this program's own.
void TWaylandClipboard::Forget(wl_data_offer* offer) {
    if (!offer || offer == FSelection || offer == FDragged)
        return;
    if (offer == FOwn)
        FOwn = nullptr;
    auto found = std::find_if(FOffers.begin(), FOffers.end(),
                              [offer](const TOffer& o) { return o.Handle == offer; });
    if (found != FOffers.end()) {
        wl_data_offer_destroy(found->Handle);
        FOffers.erase(found);
    }
}

void TWaylandClipboard::OnDataOffer(void* data, wl_data_device*, wl_data_offer* offer) {
    static const wl_data_offer_listener listener = {
        .offer = OnOfferType,
        .source_actions = OnOfferSourceActions,
        .action = OnOfferAction,
    };
    auto* self = static_cast<TWaylandClipboard*>(data);
    self->FOffers.push_back({offer, {}});
    // The listener must be set here, before the offer's type events are dispatched. It is given
    // the clipboard and not the TOffer, whose address can change when FOffers grows.
    wl_data_offer_add_listener(offer, &listener, self);
}

void TWaylandClipboard::OnOfferType(void* data, wl_data_offer* offer, const char* type) {
    if (TOffer* o = static_cast<TWaylandClipboard*>(data)->Find(offer))
        o->Types.emplace_back(type);
}

void TWaylandClipboard::OnSelection(void* data, wl_data_device*, wl_data_offer* offer) {
    auto* self = static_cast<TWaylandClipboard*>(data);
    wl_data_offer* previous = self->FSelection;
    self->FSelection = offer;
    if (previous != offer)
        self->Forget(previous);
}

void TWaylandClipboard::OnEnter(void* data, wl_data_device*, unsigned, wl_surface*, int, int,
                                wl_data_offer* offer) {
    static_cast<TWaylandClipboard*>(data)->FDragged = offer;
}

void TWaylandClipboard::OnLeave(void* data, wl_data_device*) {
    auto* self = static_cast<TWaylandClipboard*>(data);
    wl_data_offer* dragged = self->FDragged;
    self->FDragged = nullptr;
    self->Forget(dragged);
}

void TWaylandClipboard::SelectionSetHere() {
    // Once the compositor has answered, the selection it names is the one SDL just set.
    if (FConnection.Roundtrip())
        FOwn = FSelection;
}

std::optional<std::string> TWaylandClipboard::Read(int timeoutMs) {
    // The selection as the compositor has it now, not as SDL last read it.
    if (!FConnection.Roundtrip())
        return std::nullopt;
    TOffer* offer = Find(FSelection);
    if (!offer || offer->Handle == FOwn)
        return std::nullopt;
    // The order of TextTypes decides, not the order in the offer: for an offer of TEXT, then
    // text/plain, this picks text/plain.
    auto type = std::find_first_of(TextTypes.begin(), TextTypes.end(), offer->Types.begin(),
                                   offer->Types.end());
    if (type == TextTypes.end())
        return std::string();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return std::string();
    wl_data_offer_receive(offer->Handle, std::string(*type).c_str(), ends[1]);
    // libwayland has duplicated the descriptor for sending. While this end stayed open here, read
    // would never report the end of the text.
    close(ends[1]);
    // The request may still sit in the send buffer; unsent, the owner would not learn of the pipe
    // and poll would time out.
    FConnection.Flush();
    std::string text;
    char chunk[4096];
    for (;;) {
        pollfd readable{ends[0], POLLIN, 0};
        const int ready = poll(&readable, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // The timeout starts afresh with each chunk, so a slow but steady source is not cut off.
        // Silence throws away the part that has come.
        if (ready <= 0) {
            text.clear();
            break;
        }
        const ssize_t got = read(ends[0], chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(chunk, std::size_t(got));
        if (text.size() >= MostRead) {
            // The last chunk can pass the limit by up to 4095 bytes.
            text.resize(MostRead);
            break;
        }
    }
    close(ends[0]);
    return text;
}
