// The suite's main in the page: the harness learns the result from it, as the program's end
// is not reported by the page itself while main waits on the browser.

#include <emscripten.h>
#include <gtest/gtest.h>

// clang-format off
EM_JS(void, TellHarnessTheEnd, (int exitCode), {
    tarnvelDriverBinding(JSON.stringify({exit: exitCode}));
});
// clang-format on

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int exitCode = RUN_ALL_TESTS();
    TellHarnessTheEnd(exitCode);
    return exitCode;
}
