#pragma once

#include "ui/forms/Button.h"
#include "ui/forms/Form.h"

#include <string>
#include <vector>

// The frame shared by the modal boxes: a caption, lines of text, a row of buttons, a default
// and a cancel button, Tab to move the focus, access keys. Closing it answers as Cancel.
class TDialog : public TForm {
public:
    TDialog(TWindowRole role, const std::string& caption, const std::string& text);

protected:
    // Word-wrapped text at half the screen's width, from the top left margin; returns the
    // y below it.
    int AddText(const std::string& text, int top);
    TButton* AddButton(const std::string& caption, TModalResult result, TKey accessKey = 0);
    // Puts the buttons in a centred row at the given y and sizes the client area around
    // everything made so far.
    void LayOut(int buttonsTop, int minWidth = 0, bool alignRight = false);

    void KeyDown(TKey& key, TShiftState shift) override;

    static constexpr int Margin = 12;
    static constexpr int ButtonWidth = 75;
    static constexpr int ButtonHeight = 25;
    static constexpr int ButtonGap = 8;

    std::vector<TButton*> FButtons;
    int FContentWidth = 0;
};
