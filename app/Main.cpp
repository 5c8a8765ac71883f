// The executable `tarnvel`.

#include "DesktopProgram.h"

int main(int, char** argv) {
    return RunOnTheDesktop(argv[0], "tarnvel");
}
