/*
 * Shows frames on a Wayland surface through buffers of shared memory. Present takes a buffer that
 * is not busy, copies into it the rectangles it missed and those that changed now, and notes the
 * latter as stale in the other buffers; then it attaches, damages and commits. Busy is set at the
 * commit and cleared by OnRelease, so a buffer is not written between the two. A frame of another
 * size drops every buffer, since their memory is laid out for the old one.
 */
#include "ui/sdl/WaylandSurface.h"

#include "ui/sdl/WaylandConnection.h"
#include "ui/sdl/WaylandProtocol.h"

#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Two buffers let the program draw while the compositor reads; a third is made when the
// compositor is slow to give one back.
constexpr std::size_t MostBuffers = 3;
// Beyond this many rectangles to bring a buffer up to date, it is brought up whole.
constexpr std::size_t MostStale = 16;

void Copy(const TBitmap& frame, const TRect& area, void* pixels) {
    const TRect r = area.Intersection({0, 0, frame.Width(), frame.Height()});
    // A TColor is an XRGB8888 pixel, as the buffer's format.
    auto* target = static_cast<TColor*>(pixels);
    // Rows follow each other without padding, in step with the stride that AddBuffer declares: in
    // a frame 100 pixels wide, the pixel at x 5, y 2 is the 205th after the first.
    for (int y = r.Top; y < r.Bottom(); ++y)
        std::memcpy(target + std::size_t(y) * frame.Width() + r.Left, frame.Row(y) + r.Left,
                    std::size_t(r.Width) * sizeof(TColor));
}

} // namespace

TWaylandSurface::TWaylandSurface(TWaylandConnection& connection, wl_surface* surface)
    : FConnection(connection), FSurface(surface) {}

TWaylandSurface::~TWaylandSurface() {
    DropBuffers();
}

void TWaylandSurface::DropBuffers() {
    for (const auto& buffer : FBuffers) {
        // Destroyed before the TBuffer is freed, so that no release event reaches OnRelease with a
        // dangling pointer.
        wl_buffer_destroy(buffer->Handle);
        munmap(buffer->Pixels, buffer->Bytes);
    }
    FBuffers.clear();
}

void TWaylandSurface::OnRelease(void* data, wl_buffer*) {
    static_cast<TBuffer*>(data)->Busy = false;
}

bool TWaylandSurface::AddBuffer() {
    const int stride = FSize.Width * int(sizeof(TColor));
    const std::size_t bytes = std::size_t(stride) * std::size_t(FSize.Height);
    const int fd = memfd_create("tarnvel-window", MFD_CLOEXEC);
    if (fd < 0)
        return false;
    // Stays MAP_FAILED when ftruncate fails, so that one check below covers both failures.
    void* pixels = MAP_FAILED;
    if (ftruncate(fd, off_t(bytes)) == 0)
        pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(FConnection.Shm(), fd, std::int32_t(bytes));
    wl_buffer* handle = wl_shm_pool_create_buffer(pool, 0, FSize.Width, FSize.Height, stride,
                                                  WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the memory; the pool and the descriptor are not needed again.
    wl_shm_pool_destroy(pool);
    close(fd);
    // The whole area starts out stale, so the first frame drawn into the buffer is copied in full.
    FBuffers.push_back(std::make_unique<TBuffer>(
        TBuffer{handle, pixels, bytes, false, {{0, 0, FSize.Width, FSize.Height}}}));
    static const wl_buffer_listener listener = {.release = OnRelease};
    // The listener keeps the TBuffer's address. It stays valid as FBuffers grows, because the
    // vector moves only the unique_ptrs.
    wl_buffer_add_listener(handle, &listener, FBuffers.back().get());
    return true;
}

TWaylandSurface::TBuffer* TWaylandSurface::FreeBuffer() {
    auto free = [this]() -> TBuffer* {
        auto found =
            std::find_if(FBuffers.begin(), FBuffers.end(), [](const auto& b) { return !b->Busy; });
        return found == FBuffers.end() ? nullptr : found->get();
    };
    FConnection.Dispatch();
    if (TBuffer* buffer = free())
        return buffer;
    if (FBuffers.size() < MostBuffers && AddBuffer())
        return FBuffers.back().get();
    // The compositor holds them all: ask it, which gives back those it has done with.
    if (FConnection.Roundtrip())
        if (TBuffer* buffer = free())
            return buffer;
    return nullptr;
}

bool TWaylandSurface::Present(const TBitmap& frame, const std::vector<TRect>& changed,
                              int bufferScale) {
    if (frame.Size() != FSize) {
        DropBuffers();
        FSize = frame.Size();
    }
    if (FSize.Width <= 0 || FSize.Height <= 0)
        return true;
    TBuffer* target = FreeBuffer();
    if (!target)
        return false;
    const TRect whole{0, 0, FSize.Width, FSize.Height};
    // The missed rectangles are taken from the present frame, which holds their latest content, so
    // it does not matter which frame changed them.
    for (const TRect& r : target->Stale)
        Copy(frame, r, target->Pixels);
    target->Stale.clear();
    for (const TRect& r : changed)
        Copy(frame, r, target->Pixels);
    for (const auto& other : FBuffers) {
        if (other.get() == target)
            continue;
        other->Stale.insert(other->Stale.end(), changed.begin(), changed.end());
        // With 15 rectangles waiting, 2 more make 17, over the limit of 16: one rectangle of the
        // whole frame replaces them.
        if (other->Stale.size() > MostStale)
            other->Stale.assign(1, whole);
    }
    wl_surface_attach(FSurface, target->Handle, 0, 0);
    if (bufferScale != FScale) {
        wl_surface_set_buffer_scale(FSurface, bufferScale);
        FScale = bufferScale;
        FAttached = false;
    }
    if (!FAttached) {
        wl_surface_damage(FSurface, 0, 0, whole.Width, whole.Height);
    } else {
        for (const TRect& r : changed) {
            // Damage is counted in window pixels, so the edges are rounded outwards. At scale 2,
            // buffer pixels from 3 up to 7 become window pixels from 1 up to 4, a width of 3.
            const TRect clipped = r.Intersection(whole);
            if (!clipped.Empty())
                wl_surface_damage(FSurface, clipped.Left / FScale, clipped.Top / FScale,
                                  (clipped.Right() + FScale - 1) / FScale - clipped.Left / FScale,
                                  (clipped.Bottom() + FScale - 1) / FScale - clipped.Top / FScale);
        }
    }
    wl_surface_commit(FSurface);
    target->Busy = true;
    FAttached = true;
    FConnection.Flush();
    return true;
}
