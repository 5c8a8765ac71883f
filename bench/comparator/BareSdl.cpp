// A bare SDL2 program for comparison: one 521x271 window, a gray frame presented through the
// window surface with framebuffer acceleration off (no OpenGL, no renderer), then it waits for
// events until the window is closed.
//
//   bare_sdl [--redraw-hz N]
//
// With --redraw-hz it fills and presents the whole frame N times a second, the most a game at
// that rate could cost to show its frames.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int ClientWidth = 521;
constexpr int ClientHeight = 271;

bool Present(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface)
        return false;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x80, 0x80, 0x80));
    return SDL_UpdateWindowSurface(window) == 0;
}

int Usage() {
    std::fprintf(stderr, "usage: bare_sdl [--redraw-hz N]  (N from 1 to 1000)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    int redrawHz = 0;
    if (argc == 3 && std::strcmp(argv[1], "--redraw-hz") == 0) {
        redrawHz = std::atoi(argv[2]);
        if (redrawHz < 1 || redrawHz > 1000)
            return Usage();
    } else if (argc != 1) {
        return Usage();
    }

    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ClientWidth,
                         ClientHeight, SDL_WINDOW_SHOWN);
    if (!window || !Present(window)) {
        std::fprintf(stderr, "bare_sdl: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }

    const Uint32 period = redrawHz > 0 ? 1000 / Uint32(redrawHz) : 0;
    Uint64 nextFrame = SDL_GetTicks64() + period;
    bool running = true;
    while (running) {
        int timeout = -1;
        if (period > 0) {
            Uint64 now = SDL_GetTicks64();
            timeout = nextFrame > now ? int(nextFrame - now) : 0;
        }
        SDL_Event event;
        bool got =
            timeout < 0 ? SDL_WaitEvent(&event) == 1 : SDL_WaitEventTimeout(&event, timeout) == 1;
        if (got) {
            if (event.type == SDL_QUIT)
                running = false;
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
                Present(window);
        }
        if (period > 0 && SDL_GetTicks64() >= nextFrame) {
            Present(window);
            // Keep the cadence; a late frame is not made up for with a burst.
            nextFrame += period;
            if (nextFrame <= SDL_GetTicks64())
                nextFrame = SDL_GetTicks64() + period;
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
