// The conformance suite's driver of the web back end: the browser's input, asked of the
// harness.

#include "WebDriver.h"

#include "HeadlessDriver.h"
#include "ui/forms/Form.h"

#include <emscripten.h>

#include <memory>
#include <stdexcept>

// clang-format off
EM_ASYNC_JS(int, WebAskHarness, (const char* request), {
    return await TarnvelDriver.ask(UTF8ToString(request));
});
// Another page element over the window's canvas, laid out and taken away again.
EM_JS(void, WebCoverAndUncover, (int window, int x, int y, int width, int height), {
    const canvas = document.getElementById('tarnvel-window-' + window);
    const r = canvas.getBoundingClientRect();
    const scale = TarnvelDesktop.scale;
    const cover = document.createElement('div');
    cover.style.cssText = 'position: fixed; background: #00ff00; z-index: 100000; ' +
        'left: ' + (r.left + x * scale) + 'px; top: ' + (r.top + y * scale) + 'px; ' +
        'width: ' + width * scale + 'px; height: ' + height * scale + 'px';
    document.body.appendChild(cover);
    cover.getBoundingClientRect();
    cover.remove();
});
// clang-format on

int AskHarness(const std::string& request) {
    return WebAskHarness(request.c_str());
}

void TWebDriver::Press(TKey key) {
    AskHarness("press " + std::to_string(key));
}

void TWebDriver::Release(TKey key) {
    AskHarness("release " + std::to_string(key));
}

void TWebDriver::Click(const TForm& form, int x, int y) {
    AskHarness("click " + std::to_string(form.Handle()) + " " + std::to_string(x) + " " +
               std::to_string(y));
}

void TWebDriver::KeyboardAway() {
    AskHarness("away");
}

void TWebDriver::KeyboardBack(const TForm& form) {
    AskHarness("back " + std::to_string(form.Handle()));
}

TColor TWebDriver::ShownPixel(const TForm& form, int x, int y) {
    return TColor(AskHarness("pixel " + std::to_string(form.Handle()) + " " + std::to_string(x) +
                             " " + std::to_string(y)));
}

bool TWebDriver::CoverAndUncover(const TForm& form, const TRect& area) {
    WebCoverAndUncover(int(form.Handle()), area.Left, area.Top, area.Width, area.Height);
    // A canvas keeps its pixels, covered or not.
    return false;
}

bool TWebDriver::AskToClose(const TForm&) {
    // A page's windows have no close command; closing the tab ends the page itself.
    return false;
}

std::unique_ptr<TDesktopDriver> MakeDesktopDriver(const std::string& name) {
    if (name == "headless")
        return std::make_unique<THeadlessDriver>();
    if (name == "web")
        return std::make_unique<TWebDriver>();
    throw std::invalid_argument("no desktop driver " + name);
}
