#pragma once

#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Geometry.h"

#include <cstddef>
#include <memory>
#include <vector>

class TWaylandConnection;
struct wl_buffer;
struct wl_surface;

// Draws an SDL window on Wayland without OpenGL. SDL 2.26 gives a Wayland window no surface to
// draw into unless it goes through a GL renderer, which costs start-up time, memory and
// processor: this puts the frame into buffers of shared memory and attaches them to the
// window's surface itself. A buffer that the compositor still reads is not written; each
// buffer is brought up to date with what changed since it was last drawn. The buffer scale
// says how many buffer pixels a window pixel has, for frames drawn at the screen's scale.
class TWaylandSurface {
public:
    TWaylandSurface(TWaylandConnection& connection, wl_surface* surface);
    ~TWaylandSurface();
    TWaylandSurface(const TWaylandSurface&) = delete;
    TWaylandSurface& operator=(const TWaylandSurface&) = delete;

    // Shows the frame; only the listed rectangles have changed since the last one. False when
    // no buffer could be made.
    bool Present(const TBitmap& frame, const std::vector<TRect>& changed, int bufferScale = 1);
    // The window was hidden: the compositor forgot its picture, so the next one is whole.
    void Detached() { FAttached = false; }

private:
    struct TBuffer {
        wl_buffer* Handle = nullptr;
        void* Pixels = nullptr;
        std::size_t Bytes = 0;
        bool Busy = false;
        // What changed in the frames drawn into the other buffers since this one was drawn.
        std::vector<TRect> Stale;
    };
    static void OnRelease(void* data, wl_buffer* buffer);
    TBuffer* FreeBuffer();
    bool AddBuffer();
    void DropBuffers();

    TWaylandConnection& FConnection;
    wl_surface* FSurface = nullptr;
    TSize FSize;
    int FScale = 1;
    bool FAttached = false;
    std::vector<std::unique_ptr<TBuffer>> FBuffers;
};
