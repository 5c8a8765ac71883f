#pragma once

#include <optional>
#include <string>
#include <vector>

class TWaylandConnection;
struct wl_data_device;
struct wl_data_device_manager;
struct wl_data_offer;
struct wl_seat;

// The selection that other clients offer, read as the X11 back end reads the clipboard: the
// text comes through a pipe, waited for on the clock rather than by spinning, given up after a
// silence of the timeout (SDL waits 14 ms and takes what has come by then), and cut at 1 MiB
// (SDL takes any size). The selection of this program itself SDL reads without a pipe.
class TWaylandClipboard {
public:
    TWaylandClipboard(TWaylandConnection& connection, wl_data_device_manager* manager,
                      wl_seat* seat);
    ~TWaylandClipboard();
    TWaylandClipboard(const TWaylandClipboard&) = delete;
    TWaylandClipboard& operator=(const TWaylandClipboard&) = delete;

    // The text of another client's selection; empty when it offers no text, fails or falls
    // silent for timeoutMs. Nothing when there is no selection, or it is this program's own.
    std::optional<std::string> Read(int timeoutMs);
    // To be called just after SDL has made the program's text the selection.
    void SelectionSetHere();

private:
    struct TOffer {
        wl_data_offer* Handle = nullptr;
        std::vector<std::string> Types;
    };
    static void OnDataOffer(void* data, wl_data_device*, wl_data_offer* offer);
    static void OnSelection(void* data, wl_data_device*, wl_data_offer* offer);
    static void OnEnter(void* data, wl_data_device*, unsigned serial, struct wl_surface*, int x,
                        int y, wl_data_offer* offer);
    static void OnLeave(void* data, wl_data_device*);
    static void OnMotion(void*, wl_data_device*, unsigned, int, int) {}
    static void OnDrop(void*, wl_data_device*) {}
    static void OnOfferType(void* data, wl_data_offer* offer, const char* type);
    static void OnOfferSourceActions(void*, wl_data_offer*, unsigned) {}
    static void OnOfferAction(void*, wl_data_offer*, unsigned) {}
    void Forget(wl_data_offer* offer);
    TOffer* Find(wl_data_offer* offer);

    TWaylandConnection& FConnection;
    wl_data_device* FDevice = nullptr;
    std::vector<TOffer> FOffers;
    wl_data_offer* FSelection = nullptr;
    wl_data_offer* FDragged = nullptr;
    wl_data_offer* FOwn = nullptr;
};
