// tarnvel_waylandtool: a user's keyboard and mouse on a Wayland compositor for the end-to-end
// tests, one keyboard for the tool's whole life. Commands on standard input, one a line, each
// answered "ok" (or "error: ...") once the compositor has taken it:
//   down KEYSYM | up KEYSYM | tap KEYSYM... | type TEXT | move X Y WIDTH HEIGHT | press | release
// It needs WAYLAND_DISPLAY (and XDG_RUNTIME_DIR for a name that is not a path).

#include "WaylandInput.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

int main() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    try {
        TWaylandInput input(display ? display : "wayland-0");
        std::cout << "ready" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream words(line);
            std::string command;
            words >> command;
            try {
                if (command == "down" || command == "up") {
                    std::string key;
                    words >> key;
                    input.Key(key, command == "down");
                } else if (command == "tap") {
                    for (std::string key; words >> key;) {
                        input.Key(key, true);
                        input.Key(key, false);
                    }
                } else if (command == "type") {
                    std::string text;
                    std::getline(words >> std::ws, text);
                    input.Type(text);
                } else if (command == "move") {
                    int x = 0, y = 0, width = 0, height = 0;
                    words >> x >> y >> width >> height;
                    input.MoveTo(x, y, width, height);
                } else if (command == "press" || command == "release") {
                    input.Button(command == "press");
                } else {
                    throw std::invalid_argument("unknown command " + command);
                }
                std::cout << "ok" << std::endl;
            } catch (const std::invalid_argument& error) {
                std::cout << "error: " << error.what() << std::endl;
            }
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "tarnvel_waylandtool: " << error.what() << std::endl;
        return 1;
    }
}
