#pragma once

#include "ui/desktop/Desktop.h"

#include <vector>

// The windows of a desktop that is its own window manager (the headless desktop, the web page),
// and which of them has the keyboard. As a window manager does, it gives the keyboard to the
// box shown last, else to the main window (the first window made in that role); a box stays
// above the main window it belongs to.
class TWindowStack {
public:
    void Created(TWindowId window, TWindowRole role);
    void Destroyed(TWindowId window);
    void Shown(TWindowId window);
    void Hidden(TWindowId window);

    TWindowId MainWindow() const;
    TWindowId KeyboardWindow() const;
    bool IsShown(TWindowId window) const;
    // The windows shown, the one on top first.
    std::vector<TWindowId> FromTheTop() const;

private:
    struct TEntry {
        TWindowId Window;
        bool Box;
    };
    std::vector<TEntry> FCreated;       // in the order they were made
    std::vector<TWindowId> FShownBoxes; // in the order they were shown
    std::vector<TWindowId> FShownMain;
};
