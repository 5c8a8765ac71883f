#pragma once

class TApplication;

// The program: names the application, creates the main window (which asks for the player's
// name) and runs the event loop until the window is closed or a finished game quits.
// Returns the exit code.
int Tarnvel(TApplication& application);
