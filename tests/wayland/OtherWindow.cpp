// tarnvel_otherwindow [WIDTH HEIGHT]: another program's window, for a test to give the keyboard
// to or to cover a window with. It shows one window captioned "Another program" (64 by 64
// unless told) through the SDL back end and runs until the window is closed or the program is
// asked to quit.

#include "ui/sdl/SdlDesktop.h"

#include <cstdlib>
#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    const int width = argc == 3 ? std::atoi(argv[1]) : 64;
    const int height = argc == 3 ? std::atoi(argv[2]) : 64;
    try {
        TSdlDesktop desktop("tarnvel-other");
        TWindowSpec request;
        request.Caption = "Another program";
        request.ClientSize = {width, height};
        const TWindowId window = desktop.CreateWindow(request);
        desktop.ShowWindow(window, 0, 0, TPlacement::At);
        const TBitmap frame(width, height, RGB(90, 20, 120));
        desktop.Present(window, frame, {{0, 0, width, height}});
        for (TEvent event;;) {
            // A wait may end with no event.
            if (!desktop.WaitEvent(event, -1))
                continue;
            if (event.Kind == TEventKind::Quit || event.Kind == TEventKind::Close)
                return 0;
            if (event.Kind == TEventKind::Expose)
                desktop.Present(window, frame, {{0, 0, width, height}});
        }
    } catch (const std::exception& error) {
        std::cerr << "tarnvel_otherwindow: " << error.what() << std::endl;
        return 1;
    }
}
