#pragma once

#include "ui/desktop/Desktop.h"

#include <optional>
#include <vector>

// What this back end tells a window manager about an X window and asks of it, beyond SDL: the
// frame's thickness before the window is mapped (SDL learns it only afterwards), where the
// frame goes, that a box is a dialog of the program's own, that a box comes from the user's
// latest input (so that a manager with focus stealing prevention gives it the keyboard), and
// that a window of fixed size leaves the full screen that a manager put it in.
// The display is Xlib's Display, the windows X window ids: this header keeps Xlib's macros out
// of the files that include it.

// The frame's thickness as the manager has set it on the window, if it has.
std::optional<TFrameExtents> X11FrameExtents(void* display, unsigned long window);

// Asks a manager that answers such requests for the frame that it would give the window, and
// waits at most timeoutMs for the answer; nothing when no manager answers.
std::optional<TFrameExtents> RequestX11FrameExtents(void* display, unsigned long window,
                                                    int timeoutMs);

// The frame that a reparenting manager put around a mapped window, for managers that do not
// tell it: measured from the window's place in the manager's window that holds it, a child of
// the root. Nothing when the window is not in such a frame.
std::optional<TFrameExtents> MeasureX11Frame(void* display, unsigned long window);

// Tells the manager where the frame's top left corner goes when it maps the window, as the
// window's own position (SDL keeps the position that the window was created with).
void SetX11PositionHint(void* display, unsigned long window, int left, int top);

// Makes the window a dialog (tiling managers float dialogs, others keep them with their owner).
void MarkX11Dialog(void* display, unsigned long window);

// The newest of the windows' last input times, as SDL keeps them, and setting one: a box made
// from a window used before would otherwise carry the time of its earlier use.
unsigned long NewestX11UserTime(void* display, const std::vector<unsigned long>& windows);
void SetX11UserTime(void* display, unsigned long window, unsigned long time);

// Whether the manager keeps the window in full screen or maximised.
bool X11FullScreen(void* display, unsigned long window);
// Asks the manager to take the window out of full screen and maximised states.
void LeaveX11FullScreen(void* display, unsigned long window);
