#pragma once

#include "ui/dialogs/Dialog.h"

// The question box: text and the buttons Yes (default, access key Y) and No (cancel, access
// key N). The caller learns only Yes or not-Yes; closing the box is not-Yes.
class TQuestionBox : public TDialog {
public:
    explicit TQuestionBox(const std::string& text);
    static bool Ask(const std::string& text);
};
