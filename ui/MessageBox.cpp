/*
 * Shows a text with a single default OK button as a modal dialog that lives only for the call.
 */
#include "MessageBox.h"

#include "Application.h"

TMessageBox::TMessageBox(const std::string& text, const std::string& caption)
    : TDialog(TWindowRole::MessageBox, caption, text) {
    int bottom = AddText(text, Margin);
    TButton* ok = AddButton("OK", TModalResult::mrOk);
    ok->SetDefault(true);
    LayOut(bottom + Margin + 2);
    SetFocusedControl(ok);
}

void TMessageBox::Execute(const std::string& text, const std::string& caption) {
    // An empty caption falls back to ExeFileName.
    TMessageBox box(text, caption.empty() ? Application->ExeFileName() : caption);
    box.ShowModal();
}
