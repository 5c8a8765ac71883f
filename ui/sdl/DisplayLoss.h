#pragma once

#include <string>

// Ends the program once its display is gone: one line on standard error and exit code 1.
// Nothing can be shown any more and nothing is left to save, so nothing else runs on the way.
[[noreturn]] void EndForLostDisplay(const std::string& reason);
