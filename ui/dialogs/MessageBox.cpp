/*
 * Shows a text with a single OK button in a modal box on the stack, and can install itself as the
 * application's error handler.
 */
#include "ui/dialogs/MessageBox.h"

#include "ui/forms/Application.h"

TMessageBox::TMessageBox(const std::string& text, const std::string& caption)
    : TDialog(TWindowRole::MessageBox, caption, text) {
    int bottom = AddText(text, Margin);
    TButton* ok = AddButton("OK", TModalResult::mrOk);
    ok->SetDefault(true);
    LayOut(bottom + Margin + 2);
    SetFocusedControl(ok);
}

void ReportErrorsInBoxes(TApplication& application) {
    // The title is read when an error is reported, so a title set after this call is used too.
    application.OnException = [&application](const std::exception& error) {
        TMessageBox::Execute(error.what(), application.Title());
    };
}

void TMessageBox::Execute(const std::string& text, const std::string& caption) {
    TMessageBox box(text, caption.empty() ? Application->ExeFileName() : caption);
    box.ShowModal();
}
