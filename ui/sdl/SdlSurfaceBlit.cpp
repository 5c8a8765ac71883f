/*
 * Clips the area to frame and surface, then copies it by the plainest way the surface's format
 * allows: whole rows, SDL's conversion, or pixel by pixel. The pixel loop relies on its caller for
 * both the clipping and the lock.
 */
#include "ui/sdl/SdlSurfaceBlit.h"

#include <cstring>

namespace {

// For the formats SDL_ConvertPixels refuses, paletted ones above all.
void StorePixels(const TBitmap& frame, const TRect& r, SDL_Surface* surface) {
    const int bytes = surface->format->BytesPerPixel;
    for (int y = r.Top; y < r.Bottom(); ++y) {
        Uint8* out = static_cast<Uint8*>(surface->pixels) + std::size_t(y) * surface->pitch +
                     std::size_t(r.Left) * bytes;
        for (int x = r.Left; x < r.Right(); ++x, out += bytes) {
            TColor c = frame.Pixel(x, y);
            // Red lies in bits 16 to 23: 0xFF8000 gives 255, 128, 0. For a paletted format the
            // result is the index of the closest colour.
            Uint32 value = SDL_MapRGB(surface->format, Uint8(c >> 16), Uint8(c >> 8), Uint8(c));
            switch (bytes) {
            case 1:
                *out = Uint8(value);
                break;
            case 2: {
                Uint16 narrow = Uint16(value);
                std::memcpy(out, &narrow, sizeof narrow);
                break;
            }
            case 3:
                // No integer type has three bytes, so they are laid out by hand in the machine's
                // order: 0x112233 becomes 33 22 11 on little-endian, 11 22 33 on big-endian.
                if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
                    out[0] = Uint8(value);
                    out[1] = Uint8(value >> 8);
                    out[2] = Uint8(value >> 16);
                } else {
                    out[0] = Uint8(value >> 16);
                    out[1] = Uint8(value >> 8);
                    out[2] = Uint8(value);
                }
                break;
            default:
                std::memcpy(out, &value, sizeof value);
                break;
            }
        }
    }
}

} // namespace

void BlitToSurface(const TBitmap& frame, const TRect& area, SDL_Surface* surface) {
    // With a frame 100 wide and a surface 95 wide, an area from 90 of width 20 is cut to a width
    // of 5.
    TRect r = area.Intersection({0, 0, frame.Width(), frame.Height()})
                  .Intersection({0, 0, surface->w, surface->h});
    if (r.Empty())
        return;
    // A surface that cannot be locked keeps its old pixels, and the caller is not told.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0)
        return;
    const int bytes = surface->format->BytesPerPixel;
    Uint8* target = static_cast<Uint8*>(surface->pixels) + std::size_t(r.Top) * surface->pitch +
                    std::size_t(r.Left) * bytes;
    const TColor* source = frame.Row(r.Top) + r.Left;
    // The step is the whole frame's width, not r's, as the next row of r starts one full frame row
    // further on.
    const int sourcePitch = frame.Width() * int(sizeof(TColor));
    // A TColor is an XRGB8888 pixel, the format that X11 window surfaces mostly have.
    if (surface->format->format == SDL_PIXELFORMAT_XRGB8888) {
        // Row by row, because the surface's pitch may differ from the frame's and the pixels
        // beside r must stay.
        for (int y = 0; y < r.Height; ++y)
            std::memcpy(target + std::size_t(y) * surface->pitch,
                        source + std::size_t(y) * frame.Width(), std::size_t(r.Width) * 4);
    } else if (SDL_ConvertPixels(r.Width, r.Height, SDL_PIXELFORMAT_XRGB8888, source, sourcePitch,
                                 surface->format->format, target, surface->pitch) < 0) {
        StorePixels(frame, r, surface);
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
}
