#include "ui/web/WebDesktop.h"

#include "ui/web/WebKeyMap.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

// The page's side of the back end is TarnvelDesktop in WebDesktop.js.

// clang-format off
EM_JS(void, WebCreateWindow, (int id, int role, const char* caption, int width, int height), {
    TarnvelDesktop.createWindow(id, role, UTF8ToString(caption), width, height);
});
EM_JS(void, WebSetCaption, (int id, const char* caption), {
    TarnvelDesktop.setCaption(id, UTF8ToString(caption));
});
EM_JS(void, WebSetIcon, (const std::uint8_t* rgba, int width, int height), {
    TarnvelDesktop.setIcon(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, WebShowWindow, (int id), { TarnvelDesktop.showWindow(id); });
EM_JS(void, WebHideWindow, (int id), { TarnvelDesktop.hideWindow(id); });
EM_JS(void, WebResizeWindow, (int id, int width, int height), {
    TarnvelDesktop.resizeWindow(id, width, height);
});
EM_JS(void, WebDestroyWindow, (int id), { TarnvelDesktop.destroyWindow(id); });
EM_JS(int, WebScreenWidth, (), { return TarnvelDesktop.screenSize()[0]; });
EM_JS(int, WebScreenHeight, (), { return TarnvelDesktop.screenSize()[1]; });
EM_JS(int, WebScale, (), { return TarnvelDesktop.scale; });
EM_JS(double, WebRatio, (), { return TarnvelDesktop.ratio; });
EM_JS(int, WebTakeScaleChange, (), { return TarnvelDesktop.takeScaleChange(); });
EM_JS(void, WebPresent, (int id, const std::uint8_t* rgba, int width, int height,
                         const int* rects, int count), {
    TarnvelDesktop.present(id, HEAPU8.subarray(rgba, rgba + width * height * 4), width,
                           height, HEAP32.subarray(rects >> 2, (rects >> 2) + count * 4));
});
EM_ASYNC_JS(void, WebWait, (int timeoutMs), { await TarnvelDesktop.wait(timeoutMs); });
EM_JS(void, WebWake, (), { TarnvelDesktop.wake(); });
EM_JS(int, WebRequestFrame, (), { return TarnvelDesktop.requestFrame(); });
EM_JS(int, WebTakeFrame, (), { return TarnvelDesktop.takeFrame(); });
EM_JS(double, WebTimeOfDayMs, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
           now.getMilliseconds();
});
EM_ASYNC_JS(char*, WebClipboardText, (), {
    const text = await TarnvelDesktop.clipboardText();
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});
EM_JS(void, WebSetClipboardText, (const char* text), {
    TarnvelDesktop.setClipboardText(UTF8ToString(text));
});
EM_JS(void, WebDescribe, (int id, const char* items), {
    TarnvelDesktop.describe(id, JSON.parse(UTF8ToString(items)));
});
EM_JS(int, WebHasKeyboard, (), { return TarnvelDesktop.hasKeyboard(); });
EM_JS(void, WebProgramEnded, (int exitCode), { TarnvelDesktop.programEnded(exitCode); });
EM_JS(void, WebProgramListening, (), { TarnvelDesktop.programListening(); });
EM_JS(void, WebListenToCompositions, (void* desktop, int composed), {
    TarnvelDesktop.listenToCompositions((text, caret, target) => {
        const size = lengthBytesUTF8(text) + 1;
        const copy = _malloc(size);
        stringToUTF8(text, copy, size);
        getWasmTableEntry(composed)(desktop, copy, caret, target);
        _free(copy);
    });
});
EM_JS(void, WebPlaceCaret, (int id, int left), { TarnvelDesktop.placeCaret(id, left); });
// clang-format on

namespace {

const char* const PageWindow = EMSCRIPTEN_EVENT_TARGET_WINDOW;

std::string CanvasSelector(TWindowId window) {
    return "#tarnvel-window-" + std::to_string(window);
}

TShiftState ShiftOf(bool shift, bool ctrl, bool alt) {
    return TShiftState((shift ? ssShift : 0) | (ctrl ? ssCtrl : 0) | (alt ? ssAlt : 0));
}

// Text as a JSON string, for the page's side.
void AppendJson(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static const char Hex[] = "0123456789abcdef";
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

bool IsTypedAhead(const TEvent& event) {
    const bool keyboard = event.Kind == TEventKind::KeyDown || event.Kind == TEventKind::KeyUp ||
                          event.Kind == TEventKind::TextInput ||
                          event.Kind == TEventKind::Composition;
    return keyboard && !event.Directed;
}

// Keys with Ctrl or the system key are the browser's shortcuts (a new tab, reload), except
// those that the text field uses: select all, copy and cut. Ctrl+V is left to the browser so
// that its paste event brings the text where the page may not read the clipboard itself.
// Alt, alone or with a key that types nothing, is the browser's too: its menus (Alt, Alt+F,
// Alt+E), the address bar (Alt+D), back, forward and home (Alt+Left, Alt+Right, Alt+Home).
bool LeftToTheBrowser(TKey key, bool ctrl, bool alt, bool meta) {
    if (key >= 112 && key <= 123) // F1 to F12
        return true;
    if (meta || key == VK_MENU || (alt && !ctrl))
        return true;
    if (ctrl && !alt)
        return key != VK_A && key != VK_C && key != VK_X && !KeyIsModifier(key);
    return false;
}

} // namespace

TWebDesktop::TWebDesktop() {
    emscripten_set_keydown_callback(PageWindow, this, true, &TWebDesktop::OnKey);
    emscripten_set_keyup_callback(PageWindow, this, true, &TWebDesktop::OnKey);
    // Not captured: the focus moving between the page's own elements is not the window's.
    emscripten_set_focus_callback(PageWindow, this, false, &TWebDesktop::OnFocus);
    emscripten_set_blur_callback(PageWindow, this, false, &TWebDesktop::OnFocus);
    // A function of the program is a place in the table of its functions, for the page too.
    WebListenToCompositions(this,
                            int(reinterpret_cast<std::uintptr_t>(&TWebDesktop::OnComposition)));
    // Keys that the page kept while the program loaded come now.
    WebProgramListening();
}

TWebDesktop::~TWebDesktop() {
    emscripten_html5_remove_all_event_listeners();
    for (auto& [id, window] : FWindows)
        WebDestroyWindow(int(id));
}

TWebDesktop::TWindow* TWebDesktop::Find(TWindowId window) {
    auto found = FWindows.find(window);
    return found == FWindows.end() ? nullptr : &found->second;
}

void TWebDesktop::Queue(TEvent event) {
    if (FEnded)
        return;
    FQueue.push_back(std::move(event));
    WebWake();
}

int TWebDesktop::OnKey(int type, const EmscriptenKeyboardEvent* key, void* self) {
    auto& desktop = *static_cast<TWebDesktop*>(self);
    if (desktop.FEnded)
        return false;
    // An input method composes with these keys in the page's field; it types what it composed
    // when it is done.
    if (key->keyCode == 229 || std::string_view(key->key) == "Process")
        return false;
    const TKey code = WebVirtualKey(key->key, key->code);
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const TWindowId window = desktop.KeyboardWindow();
    if (window == 0)
        return !LeftToTheBrowser(code, key->ctrlKey, key->altKey, key->metaKey);
    // What a key types does not depend on its physical key, which on-screen keyboards, some
    // layouts' keys and scripted input do not name; a key that types is the game's.
    const std::string_view text =
        down && desktop.FTextInput ? WebTypedText(key->key, key->ctrlKey, key->altKey, key->metaKey)
                                   : std::string_view();
    const bool leave =
        text.empty() && LeftToTheBrowser(code, key->ctrlKey, key->altKey, key->metaKey);
    // Alt, and Alt with a key that is neither a letter nor a digit, are the browser's alone: the
    // program sees them no more than a desktop program sees its window manager's keys. A
    // letter with Alt still reaches a box's access keys.
    const bool letterOrDigit = (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
    if (code == VK_MENU || (key->altKey && !key->ctrlKey && text.empty() && !letterOrDigit))
        return false;
    // The browser repeats modifiers on some systems only; the class library repeats them alike
    // everywhere.
    if (down && key->repeat && KeyIsModifier(code))
        return !leave;
    if (code != 0) {
        TEvent event;
        event.Kind = down ? TEventKind::KeyDown : TEventKind::KeyUp;
        event.Window = window;
        event.Key = code;
        event.Shift = ShiftOf(key->shiftKey, key->ctrlKey, key->altKey);
        event.Repeat = down && key->repeat;
        desktop.Queue(event);
    }
    if (!text.empty()) {
        TEvent typed;
        typed.Kind = TEventKind::TextInput;
        typed.Window = window;
        typed.Text = std::string(text);
        desktop.Queue(typed);
    }
    return !leave && (code != 0 || !text.empty());
}

void TWebDesktop::OnComposition(void* self, const char* text, int caret, int target) {
    auto& desktop = *static_cast<TWebDesktop*>(self);
    const TWindowId window = desktop.KeyboardWindow();
    if (desktop.FEnded || !desktop.FTextInput || window == 0)
        return;
    TEvent event;
    event.Kind = TEventKind::Composition;
    event.Window = window;
    event.Text = text;
    event.Caret = caret;
    event.Target = target;
    desktop.Queue(event);
}

int TWebDesktop::OnMouse(int type, const EmscriptenMouseEvent* mouse, void* data) {
    const TWindow& window = *static_cast<const TWindow*>(data);
    TWebDesktop& desktop = *window.Desktop;
    if (desktop.FEnded || mouse->button != 0)
        return false;
    // The canvas is in device pixels; the event tells CSS pixels.
    const double ratio = WebRatio();
    TEvent event;
    event.Kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? TEventKind::MouseDown : TEventKind::MouseUp;
    event.Window = window.Id;
    event.X = int(std::floor(double(mouse->targetX) * ratio));
    event.Y = int(std::floor(double(mouse->targetY) * ratio));
    event.Shift = ShiftOf(mouse->shiftKey, mouse->ctrlKey, mouse->altKey);
    desktop.Queue(event);
    return true;
}

int TWebDesktop::OnFocus(int type, const EmscriptenFocusEvent*, void* self) {
    auto& desktop = *static_cast<TWebDesktop*>(self);
    const TWindowId window = desktop.KeyboardWindow();
    if (window == 0)
        return false;
    const bool gained = type == EMSCRIPTEN_EVENT_FOCUS;
    if (!desktop.Find(window)->Shown)
        return false;
    TEvent event;
    event.Kind = gained ? TEventKind::FocusGained : TEventKind::FocusLost;
    event.Window = window;
    desktop.Queue(event);
    desktop.FKeyboardTold = gained;
    return false;
}

TWindowId TWebDesktop::CreateWindow(const TWindowSpec& request) {
    const TWindowId id = FNextWindow++;
    TWindow& window = FWindows[id];
    window.Desktop = this;
    window.Id = id;
    window.Role = request.Role;
    window.Size = request.ClientSize;
    FStack.Created(id, request.Role);
    window.Rgba.assign(std::size_t(std::max(0, window.Size.Width)) *
                           std::size_t(std::max(0, window.Size.Height)) * 4,
                       0xFF);
    WebCreateWindow(int(id), int(request.Role), request.Caption.c_str(), window.Size.Width,
                    window.Size.Height);
    const std::string canvas = CanvasSelector(id);
    emscripten_set_mousedown_callback(canvas.c_str(), &window, true, &TWebDesktop::OnMouse);
    emscripten_set_mouseup_callback(canvas.c_str(), &window, true, &TWebDesktop::OnMouse);
    return id;
}

void TWebDesktop::SetCaption(TWindowId window, const std::string& caption) {
    if (Find(window))
        WebSetCaption(int(window), caption.c_str());
}

void TWebDesktop::SetIcon(TWindowId window, const TBitmap& icon) {
    TWindow* w = Find(window);
    if (!w || w->Role != TWindowRole::Main || icon.Empty())
        return;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(std::size_t(icon.Width()) * std::size_t(icon.Height()) * 4);
    for (TColor c : icon.Pixels())
        rgba.insert(rgba.end(),
                    {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), 0xFF});
    WebSetIcon(rgba.data(), icon.Width(), icon.Height());
}

void TWebDesktop::ShowWindow(TWindowId window, int, int, TPlacement) {
    TWindow* w = Find(window);
    if (!w)
        return;
    // The page places the windows itself: the main window in the middle of the page, boxes
    // centred over it.
    const TWindowId before = KeyboardWindow();
    w->Shown = true;
    FStack.Shown(window);
    WebShowWindow(int(window));
    MoveKeyboard(before);
}

void TWebDesktop::MoveKeyboard(TWindowId before) {
    // As a window manager gives the keyboard to the window it maps, the page gives it to the
    // newest box, else the main window, while the page has the focus.
    const TWindowId after = KeyboardWindow();
    if (!WebHasKeyboard() || (after == before && FKeyboardTold))
        return;
    if (before != 0 && before != after && FKeyboardTold) {
        TEvent lost;
        lost.Kind = TEventKind::FocusLost;
        lost.Window = before;
        Queue(lost);
    }
    FKeyboardTold = false;
    if (after == 0 || !Find(after)->Shown)
        return;
    TEvent gained;
    gained.Kind = TEventKind::FocusGained;
    gained.Window = after;
    Queue(gained);
    FKeyboardTold = true;
}

void TWebDesktop::HideWindow(TWindowId window) {
    TWindow* w = Find(window);
    if (!w)
        return;
    const TWindowId before = KeyboardWindow();
    w->Shown = false;
    FStack.Hidden(window);
    WebHideWindow(int(window));
    MoveKeyboard(before);
}

void TWebDesktop::ResizeWindow(TWindowId window, TSize clientSize, int) {
    TWindow* w = Find(window);
    if (!w)
        return;
    w->Size = clientSize;
    w->Rgba.assign(std::size_t(std::max(0, clientSize.Width)) *
                       std::size_t(std::max(0, clientSize.Height)) * 4,
                   0xFF);
    WebResizeWindow(int(window), clientSize.Width, clientSize.Height);
}

void TWebDesktop::DestroyWindow(TWindowId window) {
    if (!Find(window))
        return;
    const std::string canvas = CanvasSelector(window);
    emscripten_set_mousedown_callback(canvas.c_str(), nullptr, true, nullptr);
    emscripten_set_mouseup_callback(canvas.c_str(), nullptr, true, nullptr);
    HideWindow(window);
    WebDestroyWindow(int(window));
    FWindows.erase(window);
    FStack.Destroyed(window);
    if (FFrameWanted == window)
        FFrameWanted = 0;
    // What is still queued for the window belonged to it alone, but for the keys and text
    // typed ahead: the class library gives those to the window that has the keyboard now.
    FQueue.erase(std::remove_if(
                     FQueue.begin(), FQueue.end(),
                     [window](const TEvent& e) { return e.Window == window && !IsTypedAhead(e); }),
                 FQueue.end());
}

TSize TWebDesktop::ScreenSize() {
    return {WebScreenWidth(), WebScreenHeight()};
}

double TWebDesktop::DisplayScale(TWindowId) {
    return WebScale();
}

TFrameExtents TWebDesktop::FrameExtents(TWindowId) {
    return {};
}

void TWebDesktop::Present(TWindowId window, const TBitmap& frame,
                          const std::vector<TRect>& changed) {
    TWindow* w = Find(window);
    if (!w || !w->Shown || frame.Width() != w->Size.Width || frame.Height() != w->Size.Height)
        return;
    std::vector<int> rects;
    rects.reserve(changed.size() * 4);
    for (const TRect& r : changed) {
        const TRect clipped = r.Intersection({0, 0, frame.Width(), frame.Height()});
        if (clipped.Empty())
            continue;
        for (int y = clipped.Top; y < clipped.Top + clipped.Height; ++y) {
            const TColor* source = frame.Row(y) + clipped.Left;
            std::uint8_t* target =
                w->Rgba.data() + (std::size_t(y) * std::size_t(frame.Width()) + clipped.Left) * 4;
            for (int x = 0; x < clipped.Width; ++x, target += 4) {
                const TColor c = source[x];
                target[0] = std::uint8_t(c >> 16);
                target[1] = std::uint8_t(c >> 8);
                target[2] = std::uint8_t(c);
            }
        }
        rects.insert(rects.end(), {clipped.Left, clipped.Top, clipped.Width, clipped.Height});
    }
    if (!rects.empty())
        WebPresent(int(window), w->Rgba.data(), frame.Width(), frame.Height(), rects.data(),
                   int(rects.size() / 4));
}

void TWebDesktop::TakeDisplayFrame() {
    if (FFrameWanted == 0 || !WebTakeFrame())
        return;
    TEvent frame;
    frame.Kind = TEventKind::DisplayFrame;
    frame.Window = std::exchange(FFrameWanted, 0);
    Queue(frame);
}

bool TWebDesktop::WaitEvent(TEvent& event, int timeoutMs) {
    // A resize or a zoom that changed the scale reaches every window; the page wakes the wait
    // to say so.
    auto takeScaleChange = [this] {
        if (!WebTakeScaleChange() || FEnded)
            return;
        for (const auto& [id, window] : FWindows) {
            TEvent changed;
            changed.Kind = TEventKind::ScaleChanged;
            changed.Window = id;
            FQueue.push_back(changed);
        }
    };
    takeScaleChange();
    TakeDisplayFrame();
    if (FQueue.empty() && timeoutMs != 0) {
        WebWait(timeoutMs);
        takeScaleChange();
        TakeDisplayFrame();
    }
    if (FQueue.empty())
        return false;
    event = std::move(FQueue.front());
    FQueue.pop_front();
    return true;
}

std::int64_t TWebDesktop::NowMs() {
    return std::int64_t(emscripten_get_now());
}

std::int64_t TWebDesktop::TimeOfDayMs() {
    return std::int64_t(WebTimeOfDayMs());
}

std::int64_t TWebDesktop::RefreshPeriodUs(TWindowId) {
    // The browser does not tell the display's rate.
    return 0;
}

bool TWebDesktop::RequestDisplayFrame(TWindowId window) {
    if (!Find(window) || !WebRequestFrame())
        return false;
    FFrameWanted = window;
    return true;
}

void TWebDesktop::StartTextInput(TWindowId) {
    FTextInput = true;
}

void TWebDesktop::StopTextInput() {
    FTextInput = false;
}

void TWebDesktop::SetTextInputCaret(TWindowId window, const TRect& caret) {
    if (Find(window))
        WebPlaceCaret(int(window), caret.Left);
}

std::string TWebDesktop::ClipboardText() {
    char* text = WebClipboardText();
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

void TWebDesktop::SetClipboardText(const std::string& text) {
    WebSetClipboardText(text.c_str());
}

bool TWebDesktop::RepeatsKey(TKey key) {
    return !KeyIsModifier(key);
}

void TWebDesktop::Describe(TWindowId window, const std::vector<TAccessibleItem>& items) {
    if (!Find(window))
        return;
    // Each item as [role, text, name, left, top, width, height, focused, default, selection's
    // start, selection's length].
    std::string json = "[";
    for (const TAccessibleItem& item : items) {
        if (json.size() > 1)
            json += ',';
        json += '[' + std::to_string(int(item.Role)) + ',';
        AppendJson(json, item.Text);
        json += ',';
        AppendJson(json, item.Name);
        for (int n :
             {item.Bounds.Left, item.Bounds.Top, item.Bounds.Width, item.Bounds.Height,
              int(item.Focused), int(item.Default), int(item.SelStart), int(item.SelLength)})
            json += ',' + std::to_string(n);
        json += ']';
    }
    json += ']';
    WebDescribe(int(window), json.c_str());
}

void TWebDesktop::RedrawAll() {
    for (const auto& [id, window] : FWindows) {
        TEvent exposed;
        exposed.Kind = TEventKind::Expose;
        exposed.Window = id;
        Queue(exposed);
    }
}

void TWebDesktop::ProgramEnded(int exitCode) {
    FEnded = true;
    FQueue.clear();
    emscripten_html5_remove_all_event_listeners();
    WebProgramEnded(exitCode);
}
