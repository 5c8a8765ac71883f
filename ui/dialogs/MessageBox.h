#pragma once

#include "ui/dialogs/Dialog.h"

// The message box: text and one OK button, which is both the default and the cancel button.
class TMessageBox : public TDialog {
public:
    TMessageBox(const std::string& text, const std::string& caption);
    // Shows the box modally, titled with the caption or, when it is empty, the executable's
    // file name, and waits until it is closed.
    static void Execute(const std::string& text, const std::string& caption = "");
};

class TApplication;

// Has the application report an error that escapes an event handler in a message box titled
// with the application's title, as the desktop's programs do.
void ReportErrorsInBoxes(TApplication& application);
