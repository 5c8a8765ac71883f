/*
 * Gives a set of controls a top-level window: composes them into one bitmap, sends its changed
 * areas to the desktop and hands input to the controls. Invalidate collects areas in the form's
 * own pixels; Update and Repaint compose them, turn them into device pixels for Present and then
 * refresh the accessible description. The window is made by the first Show, so settings applied
 * earlier are kept in fields and used then.
 */
#include "ui/forms/Form.h"

#include "ui/forms/Application.h"
#include "ui/forms/Timer.h"

#include <algorithm>

TForm::TForm() {
    // Registers a bare pointer, so Application must exist before the form, and the destructor must
    // take the pointer back.
    Application->RegisterForm(this);
}

TForm::~TForm() {
    Application->UnregisterForm(this);
    FControls.clear();
    FComponents.clear();
    if (FHandle) {
        // Read while the window still exists, since the frame's extents come from its handle.
        TRect area = OuterRectOnScreen();
        Application->Desktop().DestroyWindow(FHandle);
        if (FVisible)
            Application->Uncovered(this, area);
    }
}

TFontEngine& TForm::Fonts() const {
    return Application->Fonts();
}

void TForm::SetCaption(const std::string& caption) {
    FCaption = TShortString(caption).Str();
    if (FHandle)
        Application->Desktop().SetCaption(FHandle, FCaption);
}

void TForm::SetClientSize(int width, int height) {
    FClientSize = {width, height};
    FFrame = TBitmap(DeviceSize().Width, DeviceSize().Height, FColor);
    if (FHandle)
        Application->Desktop().ResizeWindow(FHandle, DeviceSize(), FScale);
    InvalidateAll();
}

void TForm::SetColor(TColor color) {
    FColor = color;
    InvalidateAll();
}

void TForm::SetIcon(TBitmap icon) {
    FIcon = std::move(icon);
    if (FHandle && !FIcon.Empty())
        Application->Desktop().SetIcon(FHandle, FIcon);
}

void TForm::SetRole(TWindowRole role, std::string description) {
    FRole = role;
    FDescription = std::move(description);
}

void TForm::Adopt(std::unique_ptr<TObject> component) {
    // FControls does not own its controls. Its order is the drawing order, and HandleEvent walks
    // it backwards to find the topmost one under the pointer.
    if (auto* control = dynamic_cast<TControl*>(component.get()))
        FControls.push_back(control);
    FComponents.push_back(std::move(component));
}

TTimer* TForm::MakeTimer() {
    auto timer = std::make_unique<TTimer>();
    timer->SetEnabled(false);
    TTimer* raw = timer.get();
    FComponents.push_back(std::move(timer));
    return raw;
}

void TForm::CreateHandle() {
    TDesktop& desktop = Application->Desktop();
    // Set before DeviceSize is read: a client area of 200 by 100 at scale 2 asks for 400 by 200.
    FScale = Application->WholeScaleFor(0);
    TWindowSpec request;
    request.Caption = FCaption;
    request.ClientSize = DeviceSize();
    request.Scale = FScale;
    request.Role = FRole;
    request.Text = FDescription;
    if (FRole != TWindowRole::Main && Application->MainForm() && Application->MainForm() != this)
        request.ModalFor = Application->MainForm()->Handle();
    FHandle = desktop.CreateWindow(request);
    if (!FIcon.Empty())
        desktop.SetIcon(FHandle, FIcon);
}

void TForm::Show() {
    if (FVisible)
        return;
    if (!FHandle)
        CreateHandle();
    TDesktop& desktop = Application->Desktop();
    int left = -1, top = -1;
    const TPlacement placement = FShownBefore ? TPlacement::At : TPlacement::Centred;
    if (!FShownBefore) {
        // Centred on the screen by the outer size at the first show; later shows keep the place.
        TFrameExtents frame = desktop.FrameExtents(FHandle);
        TSize screen = desktop.ScreenSize();
        int outerWidth = DeviceSize().Width + frame.Left + frame.Right;
        int outerHeight = DeviceSize().Height + frame.Top + frame.Bottom;
        // On a screen 1920 wide, 400 of client area and 4 of frame at each side make 408, so left
        // is 756. A window larger than the screen starts at 0.
        left = std::max(0, (screen.Width - outerWidth) / 2);
        top = std::max(0, (screen.Height - outerHeight) / 2);
        FShownBefore = true;
        FScreenLeft = left;
        FScreenTop = top;
    }
    desktop.ShowWindow(FHandle, left, top, placement);
    // Set before Update, which presents only a visible form's frame.
    FVisible = true;
    InvalidateAll();
    Update();
    // A field that got the focus before the window existed takes the keyboard now.
    if (FFocused)
        FFocused->FocusChanged(true);
}

void TForm::Hide() {
    if (!FVisible)
        return;
    FVisible = false;
    TRect area = OuterRectOnScreen();
    Application->Desktop().HideWindow(FHandle);
    // Without a compositor the window system keeps no pixels of the windows below: what this
    // one covered is painted again at the next paint, also by a repaint at once.
    Application->Uncovered(this, area);
}

TRect TForm::OuterRectOnScreen() const {
    TFrameExtents frame = FHandle ? Application->Desktop().FrameExtents(FHandle) : TFrameExtents{};
    return {FScreenLeft, FScreenTop, DeviceSize().Width + frame.Left + frame.Right,
            DeviceSize().Height + frame.Top + frame.Bottom};
}

TRect TForm::ClientRectOnScreen() const {
    TFrameExtents frame = FHandle ? Application->Desktop().FrameExtents(FHandle) : TFrameExtents{};
    return {FScreenLeft + frame.Left, FScreenTop + frame.Top, DeviceSize().Width,
            DeviceSize().Height};
}

void TForm::Close() {
    // A modal box is only given its answer here; ShowModal's loop then ends and hides it.
    if (Application->ActiveModal() == this) {
        FModalResult = TModalResult::mrCancel;
        return;
    }
    Hide();
    if (Application->MainForm() == this)
        Application->Terminate();
}

TModalResult TForm::ShowModal() {
    // Cleared first, or the answer from an earlier run would end the loop at once.
    FModalResult = TModalResult::mrNone;
    if (Application->Terminated())
        return TModalResult::mrNone;
    Application->PushModal(this);
    Show();
    while (FModalResult == TModalResult::mrNone && !Application->Terminated())
        Application->HandleMessage();
    Application->PopModal(this);
    Hide();
    return FModalResult;
}

void TForm::Invalidate(const TRect& area) {
    TRect rect = area.Intersection({0, 0, FClientSize.Width, FClientSize.Height});
    if (rect.Empty())
        return;
    // Overlapping areas merge, so that no pixel is composed twice in one paint.
    for (auto it = FInvalid.begin(); it != FInvalid.end();) {
        // Starts over after a merge, since the grown area may now touch one already passed. With A
        // at x 0-10, y 0-10 and B at x 0-30, y 20-30, a new area at x 20-30, y 5-25 misses A,
        // joins B into x 0-30, y 5-30, and so meets A on the second pass.
        if (it->Intersects(rect)) {
            rect = rect.Union(*it);
            FInvalid.erase(it);
            it = FInvalid.begin();
        } else {
            ++it;
        }
    }
    FInvalid.push_back(rect);
    // Past 16 areas a single one around them all replaces the list: more pixels are composed, but
    // the list stays short.
    if (FInvalid.size() > 16) {
        TRect all;
        for (const TRect& r : FInvalid)
            all = all.Union(r);
        FInvalid.assign(1, all);
    }
}

void TForm::Rescale() {
    const int scale = Application->WholeScaleFor(FHandle);
    if (scale == FScale)
        return;
    FScale = scale;
    FFrame = TBitmap(DeviceSize().Width, DeviceSize().Height, FColor);
    Application->Desktop().ResizeWindow(FHandle, DeviceSize(), FScale);
    InvalidateAll();
}

void TForm::Compose(const TRect& area) {
    TCanvas canvas(FFrame, Fonts(), area, FScale);
    canvas.FillRect(area, FColor);
    for (TControl* control : FControls)
        if (control->Visible() && control->BoundsRect().Intersects(area))
            control->Paint(canvas);
}

void TForm::Update() {
    if (FInvalid.empty())
        return;
    if (FFrame.Size() != DeviceSize())
        FFrame = TBitmap(DeviceSize().Width, DeviceSize().Height, FColor);
    std::vector<TRect> changed;
    // Emptied before anything paints, so an area invalidated during painting waits for the next
    // paint instead of being lost.
    changed.swap(FInvalid);
    for (TRect& area : changed) {
        Compose(area);
        area = DeviceRect(area);
    }
    // A hidden form is composed but not presented, so Frame still has its current look.
    if (FVisible && FHandle)
        Application->Desktop().Present(FHandle, FFrame, changed);
    DescribeChanges();
}

void TForm::DescribeChanges() {
    if (!FHandle)
        return;
    std::vector<TAccessibleItem> items;
    for (TControl* control : FControls)
        if (control->Visible())
            control->Describe(items);
    // FEverDescribed lets a first empty description through, which would otherwise equal the empty
    // FDescribed.
    if (FEverDescribed && items == FDescribed)
        return;
    FDescribed = std::move(items);
    FEverDescribed = true;
    Application->Desktop().Describe(FHandle, FDescribed);
}

void TForm::Repaint() {
    if (!FVisible || !FHandle) {
        Update();
        return;
    }
    // Every step of an animation is one frame on the screen, also a step whose change lies
    // outside the client area: the steps keep an even pace.
    std::vector<TRect> changed = FInvalid;
    FInvalid.clear();
    for (TRect& area : changed) {
        Compose(area);
        area = DeviceRect(area);
    }
    const std::int64_t presentedAt = Application->Now();
    Application->Desktop().Present(FHandle, FFrame, changed);
    DescribeChanges();
    Application->HoldFrame(*this, presentedAt);
}

void TForm::SetFocusedControl(TControl* control) {
    if (control == FFocused)
        return;
    TControl* old = FFocused;
    // Changed before either control hears of it, so that a field giving up the focus no longer
    // takes itself for focused. The old control is told first: its StopTextInput must come before
    // the new field's StartTextInput, or it would end the new field's input.
    FFocused = control;
    if (old)
        old->FocusChanged(false);
    if (control)
        control->FocusChanged(true);
}

void TForm::FocusNext() {
    std::vector<TControl*> focusable;
    for (TControl* control : FControls)
        if (control->CanFocus() && control->Visible())
            focusable.push_back(control);
    if (focusable.empty())
        return;
    auto it = std::find(focusable.begin(), focusable.end(), FFocused);
    // The first test keeps ++it from stepping past the end. From the last of A, B and C the focus
    // goes to A; with no focus, or a hidden control focused, it also goes to the first.
    if (it == focusable.end() || ++it == focusable.end())
        it = focusable.begin();
    SetFocusedControl(*it);
}

void TForm::KeyDown(TKey& key, TShiftState shift) {
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TForm::KeyUp(TKey& key, TShiftState shift) {
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

void TForm::HandleEvent(const TEvent& event) {
    switch (event.Kind) {
    case TEventKind::KeyDown: {
        // Key preview: the form sees every key before the focused control.
        TKey key = event.Key;
        KeyDown(key, event.Shift);
        // A handler takes the key by reference and sets it to 0 to keep it from the control. Any
        // other change has no effect there, as the control gets the original event.
        if (key != 0 && FFocused)
            FFocused->HandleKey(event);
        break;
    }
    case TEventKind::KeyUp: {
        TKey key = event.Key;
        KeyUp(key, event.Shift);
        break;
    }
    case TEventKind::TextInput:
    case TEventKind::Composition:
        if (FFocused)
            FFocused->HandleText(event);
        break;
    case TEventKind::MouseDown:
    case TEventKind::MouseUp: {
        // The pointer is where the desktop saw it, in device pixels; the controls take it in
        // the form's own.
        TEvent local = event;
        // Rounds down for negatives too: at scale 2, -1 gives -((2 - 1 + 1) / 2) = -1. Plain
        // division gives 0 and would put a point left of the form in its first column.
        auto floorDiv = [this](int v) {
            return v >= 0 ? v / FScale : -((FScale - 1 - v) / FScale);
        };
        local.X = floorDiv(event.X);
        local.Y = floorDiv(event.Y);
        for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
            if ((*it)->Visible() && (*it)->BoundsRect().Contains(local.X, local.Y)) {
                (*it)->HandleMouse(local);
                break;
            }
        break;
    }
    case TEventKind::Close:
        Close();
        break;
    case TEventKind::Expose:
        InvalidateAll();
        break;
    case TEventKind::ScaleChanged:
        // Before there is a window nothing needs rescaling: CreateHandle picks the scale.
        if (FHandle)
            Rescale();
        break;
    case TEventKind::FocusGained:
    case TEventKind::FocusLost:
    case TEventKind::DisplayFrame:
    case TEventKind::Quit:
        break;
    }
}
