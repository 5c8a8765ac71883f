#pragma once

#include "ui/forms/Control.h"

#include <cstddef>
#include <optional>
#include <string>

// A one-line text field: typing replaces the selection; Backspace, Delete, Left, Right, Home
// and End edit and move, with Shift to select; Ctrl+A selects all; Ctrl+C, Ctrl+X and Ctrl+V
// use the system clipboard. It holds at most MaxLength characters however the text arrives,
// and keeps no line breaks, tabs or other control characters.
//
// An input method's composition is shown at the caret as it is being composed, underlined,
// with the part being converted highlighted and the caret where the input method has it; it
// takes the selection's place, as typing does, and becomes text when the input method types
// it. Until then the keyboard is the input method's. The field tells the desktop where its
// caret is, so that the input method offers its candidates there.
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

    // What an input method is composing at the caret, not yet part of Text.
    const std::string& Composition() const { return FComposition; }
    // Takes the composition shown as typed: when the field loses the keyboard, or its box is
    // answered, the player meant what the field shows.
    void CommitComposition();

    void Paint(TCanvas& canvas) override;
    void Describe(std::vector<TAccessibleItem>& items) const override;
    bool CanFocus() const override { return true; }
    bool HandleKey(const TEvent& event) override;
    // Typed text, and an input method's compositions.
    bool HandleText(const TEvent& event) override;
    void HandleMouse(const TEvent& event) override;
    void FocusChanged(bool focused) override;

private:
    std::size_t Length() const;
    void MoveCaret(std::size_t pos, bool extend);
    void DeleteSelection();
    void Changed();
    void Compose(const TEvent& event);
    std::string Shown() const;
    std::size_t ShownIndex(std::size_t pos) const;
    int ShownPixel(std::size_t shownPos) const;
    int CaretPixel(std::size_t pos) const { return ShownPixel(ShownIndex(pos)); }
    TRect CaretRect() const;
    void TellCaret();

    std::string FText;
    std::size_t FCaret = 0;  // in characters
    std::size_t FAnchor = 0; // the other end of the selection
    int FScroll = 0;         // pixels of text scrolled out at the left
    std::string FComposition;
    std::size_t FCompositionCaret = 0;  // in characters of the composition
    std::size_t FCompositionTarget = 0; // characters from there being converted
    // The caret as the desktop was last told it while the field had the keyboard.
    std::optional<TRect> FToldCaret;
};
