#include "ui/forms/Application.h"

#include "ui/forms/Form.h"
#include "ui/forms/Timer.h"
#include "ui/forms/WholeScale.h"
#include "ui/runtime/RunTime.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

TApplication* Application = nullptr;

TApplication::TApplication(TDesktop& desktop, TFontEngine& fonts)
    : FDesktop(desktop), FFonts(fonts), FKeyRepeater(desktop) {
    Application = this;
    SetTimeOfDaySource([this] { return FDesktop.TimeOfDayMs(); });
}

TApplication::~TApplication() {
    // Forms own timers, which unregister themselves; delete the newest first.
    while (!FOwnedForms.empty()) {
        TForm* form = FOwnedForms.back();
        FOwnedForms.pop_back();
        delete form;
    }
    SetTimeOfDaySource(nullptr);
    if (Application == this)
        Application = nullptr;
}

void TApplication::SetTitle(const std::string& title) {
    FTitle = title;
    FDesktop.SetApplicationTitle(title);
}

void TApplication::SetExeName(const std::string& path) {
    // Through UTF-8 both ways: a path made of plain chars is in the system's code page on
    // Windows, which would garble a name beyond ASCII.
    const std::u8string name =
        std::filesystem::path(std::u8string(path.begin(), path.end())).filename().u8string();
    FExeFileName.assign(name.begin(), name.end());
}

void TApplication::AdoptForm(TForm* form) {
    FOwnedForms.push_back(form);
    if (!FMainForm)
        FMainForm = form;
    if (form->OnCreate) {
        try {
            form->OnCreate(form);
        } catch (const std::exception& error) {
            ShowException(error);
        }
    }
}

int TApplication::Run() {
    if (FMainForm && !FTerminated)
        FMainForm->Show();
    while (!FTerminated)
        HandleMessage();
    return 0;
}

void TApplication::ProcessMessages() {
    while (ProcessOne()) {
    }
    PaintPending();
}

void TApplication::HandleMessage(int maxWaitMs) {
    if (ProcessOne())
        return;
    PaintPending();
    WaitMessage(maxWaitMs);
}

void TApplication::WaitMessage(int maxWaitMs) {
    if (!FPending.empty())
        return;
    // What is pending is on the screen before the wait.
    PaintPending();
    int timeout = MillisecondsToNextTimer();
    if (timeout == 0)
        return;
    if (maxWaitMs >= 0 && (timeout < 0 || timeout > maxWaitMs))
        timeout = maxWaitMs;
    TEvent event;
    if (WaitEventUntil(event, timeout < 0 ? -1 : Now() + timeout))
        FPending.push_back(std::move(event));
}

bool TApplication::WaitEventUntil(TEvent& event, std::int64_t deadline) {
    for (;;) {
        int timeout = -1;
        if (deadline >= 0)
            timeout =
                int(std::clamp<std::int64_t>(deadline - Now(), 0, std::numeric_limits<int>::max()));
        if (FDesktop.WaitEvent(event, timeout))
            return true;
        if (timeout == 0 || (deadline >= 0 && Now() >= deadline))
            return false;
    }
}

void TApplication::HoldFrame(TForm& form, std::int64_t presentedAt) {
    const TWindowId window = form.Handle();
    std::int64_t periodUs = FDesktop.RefreshPeriodUs(window);
    if (periodUs <= 0)
        periodUs = 1000000 / 60;
    std::int64_t deadline = Now();
    const bool told = FDesktop.RequestDisplayFrame(window);
    if (told) {
        // A display that stops showing frames (a hidden page, a covered window) tells nothing:
        // the step is held no longer than this.
        deadline = presentedAt + std::max<std::int64_t>(100, 4 * periodUs / 1000);
    } else if ((Now() - presentedAt) * 1000 < periodUs / 2) {
        // A present that did not wait for the display itself: the rest of the frame it began.
        deadline = presentedAt + (periodUs + 500) / 1000;
    }
    TEvent event;
    while (form.Visible() && WaitEventUntil(event, deadline)) {
        if (event.Kind == TEventKind::DisplayFrame) {
            if (told && event.Window == window)
                return;
            continue;
        }
        TakeUpDuringHold(form, event);
    }
}

void TApplication::TakeUpDuringHold(const TForm& holding, TEvent& event) {
    switch (event.Kind) {
    case TEventKind::Expose:
        // The step being held is presented whole by the next step or the loop, within a
        // frame; any other window at once.
        if (TForm* exposed = FindForm(event.Window)) {
            exposed->InvalidateAll();
            if (exposed != &holding)
                exposed->Update();
        }
        return;
    case TEventKind::Close:
    case TEventKind::Quit:
        Dispatch(event);
        return;
    default:
        FPending.push_back(std::move(event));
        return;
    }
}

bool TApplication::ProcessOne() {
    TEvent event;
    if (!FPending.empty()) {
        event = std::move(FPending.front());
        FPending.pop_front();
    } else if (!FDesktop.WaitEvent(event, 0)) {
        if (std::optional<TEvent> repeat = FKeyRepeater.TakeDue(Now())) {
            Dispatch(*repeat);
            return true;
        }
        return FireDueTimer();
    }
    FKeyRepeater.Observe(event, Now());
    Dispatch(event);
    return true;
}

bool TApplication::FireDueTimer() {
    std::int64_t now = Now();
    TTimer* due = nullptr;
    for (TTimer* timer : FTimers)
        if (timer->Armed() && timer->Due() <= now && (!due || timer->Due() < due->Due()))
            due = timer;
    if (!due)
        return false;
    try {
        due->Fire(now);
    } catch (const std::exception& error) {
        ShowException(error);
    }
    return true;
}

int TApplication::MillisecondsToNextTimer() const {
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    for (TTimer* timer : FTimers)
        if (timer->Armed())
            next = std::min(next, timer->Due());
    if (std::optional<std::int64_t> repeat = FKeyRepeater.NextDue())
        next = std::min(next, *repeat);
    if (next == std::numeric_limits<std::int64_t>::max())
        return -1;
    std::int64_t wait = next - Now();
    return int(std::clamp<std::int64_t>(wait, 0, std::numeric_limits<int>::max()));
}

int TApplication::WholeScaleFor(TWindowId window) const {
    const TSize main = FMainForm ? FMainForm->ClientSize() : TSize{};
    return WholeScale(FDesktop.DisplayScale(window), main, FDesktop.ScreenSize());
}

TSize TApplication::ScreenSize() const {
    const TSize screen = FDesktop.ScreenSize();
    const int scale = WholeScaleFor(0);
    return {screen.Width / scale, screen.Height / scale};
}

TForm* TApplication::FindForm(TWindowId window) const {
    for (TForm* form : FForms)
        if (form->Handle() == window)
            return form;
    return nullptr;
}

void TApplication::Dispatch(const TEvent& event) {
    if (event.Kind == TEventKind::Quit) {
        // Ends the program as closing the main window does, also while a box is open or
        // before the main window is first shown.
        if (FMainForm)
            FMainForm->Hide();
        Terminate();
        return;
    }
    // A release that the window system made up as the keyboard left is none the user made.
    if (event.MadeUp)
        return;
    bool isKeyboard = event.Kind == TEventKind::KeyDown || event.Kind == TEventKind::KeyUp ||
                      event.Kind == TEventKind::TextInput || event.Kind == TEventKind::Composition;
    bool isInput =
        isKeyboard || event.Kind == TEventKind::MouseDown || event.Kind == TEventKind::MouseUp;
    TForm* form = FindForm(event.Window);
    // Typed input goes to the window that has the keyboard now, which may be a box that
    // opened after the key was pressed.
    if (isKeyboard && !event.Directed)
        form = KeyboardForm(form);
    if (!form)
        return;
    TForm* modal = ActiveModal();
    // While a box is open the other windows take no input. Closing the main window still
    // asks to quit, which closes the box too.
    if (modal && form != modal) {
        if (isInput)
            return;
        if (event.Kind == TEventKind::Close && form != FMainForm)
            return;
    }
    try {
        form->HandleEvent(event);
    } catch (const std::exception& error) {
        ShowException(error);
    }
}

TForm* TApplication::KeyboardForm(TForm* named) const {
    if (TForm* modal = ActiveModal(); modal && modal->Visible())
        return modal;
    if (named && named->Visible())
        return named;
    if (FMainForm && FMainForm->Visible())
        return FMainForm;
    return named;
}

void TApplication::Uncovered(const TForm* hidden, const TRect& screenArea) {
    for (TForm* form : FForms)
        if (form != hidden && form->Visible()) {
            TRect client = form->ClientRectOnScreen();
            TRect lost = client.Intersection(screenArea);
            if (lost.Empty())
                continue;
            // Every pixel of the form that a lost device pixel belongs to.
            const int s = form->Scale();
            const int left = (lost.Left - client.Left) / s, top = (lost.Top - client.Top) / s;
            const int right = (lost.Right() - client.Left + s - 1) / s;
            const int bottom = (lost.Bottom() - client.Top + s - 1) / s;
            form->Invalidate({left, top, right - left, bottom - top});
        }
}

void TApplication::PaintPending() {
    for (TForm* form : FForms)
        if (form->NeedsPaint())
            form->Update();
}

void TApplication::ShowException(const std::exception& error) {
    if (OnException)
        OnException(error);
    else
        std::fprintf(stderr, "%s: %s\n", FTitle.c_str(), error.what());
}

void TApplication::RegisterTimer(TTimer* timer) {
    FTimers.push_back(timer);
}

void TApplication::UnregisterTimer(TTimer* timer) {
    std::erase(FTimers, timer);
}

void TApplication::RegisterForm(TForm* form) {
    FForms.push_back(form);
}

void TApplication::UnregisterForm(TForm* form) {
    std::erase(FForms, form);
    std::erase(FModalStack, form);
    if (FMainForm == form)
        FMainForm = nullptr;
}

void TApplication::PushModal(TForm* form) {
    FModalStack.push_back(form);
}

void TApplication::PopModal(TForm* form) {
    std::erase(FModalStack, form);
}
