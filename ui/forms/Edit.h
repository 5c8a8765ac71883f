#pragma once

#include "ui/forms/Control.h"

#include <cstddef>
#include <string>

// A one-line text field: typing replaces the selection; Backspace, Delete, Left, Right, Home
// and End edit and move, with Shift to select; Ctrl+A selects all; Ctrl+C, Ctrl+X and Ctrl+V
// use the system clipboard. It holds at most MaxLength characters however the text arrives,
// and keeps no line breaks, tabs or other control characters.
class TEdit : public TControl {
public:
    explicit TEdit(TForm& owner) : TControl(owner) {}

    static constexpr std::size_t MaxLength = 255;

    const std::string& Text() const { return FText; }
    void SetText(const std::string& text);
    void SelectAll();
    std::size_t SelStart() const;
    std::size_t SelLength() const;
    std::size_t CaretPos() const { return FCaret; }
    std::string SelText() const;

    // Inserts text at the caret in place of the selection, as typing and pasting do.
    void InsertText(const std::string& text);
    // Inserts the clipboard's text; one that is empty, or empty once cut to one line, changes
    // nothing, not even the selection.
    void Paste(const std::string& text);

    void Paint(TCanvas& canvas) override;
    void Describe(std::vector<TAccessibleItem>& items) const override;
    bool CanFocus() const override { return true; }
    bool HandleKey(const TEvent& event) override;
    bool HandleText(const TEvent& event) override;
    void HandleMouse(const TEvent& event) override;
    void FocusChanged(bool focused) override;

private:
    std::size_t Length() const;
    void MoveCaret(std::size_t pos, bool extend);
    void DeleteSelection();
    void Changed();
    int CaretPixel(std::size_t pos) const;

    std::string FText;
    std::size_t FCaret = 0;  // in characters
    std::size_t FAnchor = 0; // the other end of the selection
    int FScroll = 0;         // pixels of text scrolled out at the left
};
