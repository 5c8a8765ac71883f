/*
 * Puts a one-line edit field between the prompt and the buttons of a dialog, and runs it modally
 * from a static call that returns a string. The box lives on the stack of Execute, so the text is
 * taken out before the box is destroyed.
 */
#include "ui/dialogs/InputBox.h"

#include "ui/forms/Application.h"

namespace {
constexpr int FieldWidth = 260;
}

TInputBox::TInputBox(const std::string& caption, const std::string& prompt,
                     const std::string& defaultText)
    : TDialog(TWindowRole::InputBox, caption, prompt) {
    int bottom = AddText(prompt, Margin);
    int lineHeight = Fonts().LineHeight(TFontFace::System);
    FField = Make<TEdit>();
    FField->SetBounds(Margin, std::int16_t(bottom + 6), FieldWidth, std::int16_t(lineHeight + 8));
    FField->SetText(defaultText);
    FField->SelectAll();
    FField->SetAccessibleName(prompt);
    // Only AddText widens the content by itself, so a short prompt would otherwise leave the field
    // out of the width.
    FContentWidth = std::max(FContentWidth, FieldWidth);
    TButton* ok = AddButton("OK", TModalResult::mrOk);
    AddButton("Cancel", TModalResult::mrCancel);
    ok->SetDefault(true);
    LayOut(FField->Top() + FField->Height() + Margin, 0, true);
    SetFocusedControl(FField);
}

std::string TInputBox::Execute(const std::string& caption, const std::string& prompt,
                               const std::string& defaultText) {
    TInputBox box(caption, prompt, defaultText);
    TModalResult result = box.ShowModal();
    // Text still being composed must be committed before Text() is read below; any other answer
    // returns the default and needs no commit.
    if (result == TModalResult::mrOk)
        box.Field()->CommitComposition();
    Application->Desktop().StopTextInput();
    return result == TModalResult::mrOk ? box.Field()->Text() : defaultText;
}
