#pragma once

// Makes an X protocol error a line on standard error instead of the end of the program, as
// Xlib's own handler makes it. Call before SDL starts its video: SDL keeps the handler it finds
// and hands it every error that it does not expect itself, also while it shuts down. An error
// is a request that the X server refused, such as one for a window that another client has
// just destroyed; the program goes on. A lost connection ends it with one line of its own.
void ReportX11ErrorsOnStandardError();
