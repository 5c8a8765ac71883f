#pragma once

// The scale that an X desktop sets for its programs: GNOME and KDE at 200 % set GDK_SCALE=2,
// the whole scale of GTK's windows, and Xft.dpi: 192 among the X server's resources, the dots
// per inch that text is drawn at. GDK_SCALE, where it is a whole number of at least 1, is the
// windows' scale; else Xft.dpi over 96; else 1.
double X11DesktopScale(const char* resources, const char* gdkScale);

// The same for the X server of DISPLAY and this program's environment, read over a connection
// of its own; 1 where there is no X library or server to ask.
double ReadX11DesktopScale();
