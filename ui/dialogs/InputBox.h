#pragma once

#include "ui/dialogs/Dialog.h"
#include "ui/forms/Edit.h"

// The input box: a prompt over a one-line field that starts with a default text, wholly
// selected, and the buttons OK (default) and Cancel. OK returns the field's text, also when it
// is empty; Cancel, Esc and closing the box return the default.
class TInputBox : public TDialog {
public:
    TInputBox(const std::string& caption, const std::string& prompt,
              const std::string& defaultText);
    static std::string Execute(const std::string& caption, const std::string& prompt,
                               const std::string& defaultText);

    TEdit* Field() const { return FField; }

private:
    TEdit* FField = nullptr;
};
