#pragma once

#include "ui/desktop/Desktop.h"
#include "ui/forms/Control.h"
#include "ui/forms/ModalResult.h"
#include "ui/forms/Object.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Color.h"
#include "ui/runtime/ShortString.h"

#include <memory>
#include <string>
#include <vector>

class TTimer;

// A top-level window with a fixed client area. It is hidden when created and centred on the
// screen at its first show. Its controls are drawn in creation order over its colour; the
// form composes every pixel itself and hands finished frames to the back end.
//
// Positions and sizes in a form are its own pixels. On the screen each of them is a square of
// Scale() by Scale() device pixels, the whole scale that the display's scale calls for
// (WholeScale.h); the desktop seam speaks device pixels.
class TForm : public TObject {
public:
    TForm();
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    // Settings, applied before the first show.
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& caption);
    TSize ClientSize() const { return FClientSize; }
    void SetClientSize(int width, int height);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    void SetIcon(TBitmap icon);
    void SetRole(TWindowRole role, std::string description);

    // Makes a component owned by the form; controls stack in the order they are made.
    template <class T> T* Make() {
        auto component = std::make_unique<T>(*this);
        T* raw = component.get();
        Adopt(std::move(component));
        return raw;
    }
    TTimer* MakeTimer();

    TNotifyEvent OnCreate;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;

    void Show();
    void Hide();
    bool Visible() const { return FVisible; }
    // Device pixels to each of the form's pixels, across and down.
    int Scale() const { return FScale; }
    // Where the library put the window on the screen, in device pixels: its outer frame and
    // its client area.
    TRect OuterRectOnScreen() const;
    TRect ClientRectOnScreen() const;
    // The user's close command; the main form's close asks the application to quit.
    virtual void Close();
    // Runs the form as a modal box in a nested event loop until it has an answer, or at once
    // without one when the application has been asked to quit.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult result) { FModalResult = result; }

    // Repainting: Invalidate marks an area, Update paints what is marked and presents it,
    // Repaint does the same and then holds the step until the display has shown it (see
    // TApplication::HoldFrame).
    void Invalidate(const TRect& area);
    void InvalidateAll() { Invalidate({0, 0, FClientSize.Width, FClientSize.Height}); }
    bool NeedsPaint() const { return !FInvalid.empty(); }
    void Update();
    void Repaint();
    const TBitmap& Frame() const { return FFrame; }

    TWindowId Handle() const { return FHandle; }
    TFontEngine& Fonts() const;

    // Event delivery from the application.
    virtual void HandleEvent(const TEvent& event);

    // Keyboard focus among the controls that take it.
    TControl* FocusedControl() const { return FFocused; }
    void SetFocusedControl(TControl* control);
    void FocusNext();

protected:
    virtual void KeyDown(TKey& key, TShiftState shift);
    virtual void KeyUp(TKey& key, TShiftState shift);

private:
    void Adopt(std::unique_ptr<TObject> component);
    void CreateHandle();
    void Rescale();
    void Compose(const TRect& area);
    // Tells the desktop what the form shows in words, when that has changed.
    void DescribeChanges();
    TSize DeviceSize() const { return {FClientSize.Width * FScale, FClientSize.Height * FScale}; }
    TRect DeviceRect(const TRect& r) const {
        return {r.Left * FScale, r.Top * FScale, r.Width * FScale, r.Height * FScale};
    }

    std::string FCaption;
    TSize FClientSize{200, 100};
    TColor FColor = clBtnFace;
    TBitmap FIcon;
    TWindowRole FRole = TWindowRole::Main;
    std::string FDescription;
    std::vector<std::unique_ptr<TObject>> FComponents;
    std::vector<TControl*> FControls;
    TControl* FFocused = nullptr;
    TWindowId FHandle = 0;
    bool FVisible = false;
    bool FShownBefore = false;
    int FScale = 1;
    int FScreenLeft = 0;
    int FScreenTop = 0;
    TModalResult FModalResult = TModalResult::mrNone;
    TBitmap FFrame;
    std::vector<TRect> FInvalid;
    std::vector<TAccessibleItem> FDescribed;
    bool FEverDescribed = false;
};
