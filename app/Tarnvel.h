#pragma once

#include <string>

class TApplication;

// The executable's file name, where the path of the running file is not known (the headless
// harnesses): the program's boxes are titled with it.
inline constexpr const char* TarnvelExecutable = "tarnvel";

// The start-up that the executable and every harness share, each with its own application on
// its own desktop: errors escaping handlers are shown in boxes, the application is named after
// the game and its executable, and the main window is created, which asks for the player's
// name. The window is shown by the event loop (Run), or by a harness that drives the loop
// itself.
void StartTarnvel(TApplication& application, const std::string& executablePath = TarnvelExecutable);

// The program: the start-up, then the event loop until the window is closed or a finished
// game quits. Returns the exit code.
int Tarnvel(TApplication& application, const std::string& executablePath = TarnvelExecutable);
