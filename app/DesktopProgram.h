#pragma once

// The program on the real desktop: the SDL back end, the glyph fonts and the application,
// named after the executable. A display that cannot be opened is said in one line on standard
// error, prefixed with `name`, and gives exit code 1.
int RunOnTheDesktop(const char* argv0, const char* name);
