/*
 * Asks a question in a modal box on the stack and reduces its modal result to a bool.
 */
#include "ui/dialogs/QuestionBox.h"

#include "ui/forms/Application.h"

TQuestionBox::TQuestionBox(const std::string& text)
    : TDialog(TWindowRole::QuestionBox, Application->ExeFileName(), text) {
    int bottom = AddText(text, Margin);
    // Added first, so it stands to the left of No.
    TButton* yes = AddButton("Yes", TModalResult::mrYes, VK_Y);
    AddButton("No", TModalResult::mrNo, VK_N);
    yes->SetDefault(true);
    LayOut(bottom + Margin + 2);
    SetFocusedControl(yes);
}

bool TQuestionBox::Ask(const std::string& text) {
    TQuestionBox box(text);
    return box.ShowModal() == TModalResult::mrYes;
}
