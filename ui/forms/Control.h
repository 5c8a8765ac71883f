#pragma once

#include "ui/desktop/Accessible.h"
#include "ui/desktop/Event.h"
#include "ui/forms/Object.h"
#include "ui/graphics/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

class TForm;

// A visible component of a form: a rectangle of its client area, drawn in creation order.
// Setting a position or the visibility invalidates what the control covered and covers now;
// setting a value it already has does nothing.
class TControl : public TObject {
public:
    explicit TControl(TForm& owner);
    ~TControl() override = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    std::int16_t Left() const { return FLeft; }
    std::int16_t Top() const { return FTop; }
    std::int16_t Width() const { return FWidth; }
    std::int16_t Height() const { return FHeight; }
    bool Visible() const { return FVisible; }
    TRect BoundsRect() const { return {FLeft, FTop, FWidth, FHeight}; }

    void SetLeft(std::int16_t left) { SetBounds(left, FTop, FWidth, FHeight); }
    void SetTop(std::int16_t top) { SetBounds(FLeft, top, FWidth, FHeight); }
    void SetBounds(std::int16_t left, std::int16_t top, std::int16_t width, std::int16_t height);
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }

    // Has the owning form paint everything pending at once, without letting events through.
    void Repaint();

    TForm& Owner() const { return FOwner; }

    // What the control shows in words, added to a description of its window (a picture shows
    // none); the name tells a field what it answers, as its prompt does on the screen.
    virtual void Describe(std::vector<TAccessibleItem>&) const {}
    const std::string& AccessibleName() const { return FAccessibleName; }
    void SetAccessibleName(const std::string& name) { FAccessibleName = name; }

    virtual void Paint(TCanvas& canvas) = 0;
    // Input for controls that take the keyboard or the mouse; true when handled.
    virtual bool CanFocus() const { return false; }
    virtual bool HandleKey(const TEvent&) { return false; }
    virtual bool HandleText(const TEvent&) { return false; }
    virtual void HandleMouse(const TEvent&) {}
    virtual void FocusChanged(bool) {}

protected:
    void Invalidate();

private:
    TForm& FOwner;
    std::int16_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    std::string FAccessibleName;
};
