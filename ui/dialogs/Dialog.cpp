/*
 * Builds a modal box from the top down and answers its keys. A derived constructor adds wrapped
 * text, then the buttons, and calls LayOut last, because the text width and the button list
 * gathered on the way decide the client size. Key presses that choose an answer end in a button's
 * Click, which hands the button's result to the form.
 */
#include "ui/dialogs/Dialog.h"

#include "ui/forms/Application.h"
#include "ui/forms/Label.h"
#include "ui/text/WordWrap.h"

#include <algorithm>

TDialog::TDialog(TWindowRole role, const std::string& caption, const std::string& text) {
    SetCaption(caption);
    SetRole(role, text);
    SetColor(clBtnFace);
}

int TDialog::AddText(const std::string& text, int top) {
    // A narrow screen still gets lines of 100 pixels: at a width of 150 the limit is 100, not 75.
    int maxWidth = std::max(100, Application->ScreenSize().Width / 2);
    int lineHeight = Fonts().LineHeight(TFontFace::System);
    for (const std::string& line : WordWrap(Fonts(), TFontFace::System, text, maxWidth)) {
        TLabel* label = Make<TLabel>();
        label->SetBounds(Margin, std::int16_t(top), 0, std::int16_t(lineHeight));
        label->SetCaption(line);
        FContentWidth = std::max<int>(FContentWidth, label->Width());
        top += lineHeight;
    }
    return top;
}

TButton* TDialog::AddButton(const std::string& caption, TModalResult result, TKey accessKey) {
    TButton* button = Make<TButton>();
    button->SetCaption(caption);
    button->SetResult(result);
    button->SetAccessKey(accessKey);
    FButtons.push_back(button);
    return button;
}

void TDialog::LayOut(int buttonsTop, int minWidth, bool alignRight) {
    int rowWidth = int(FButtons.size()) * ButtonWidth + int(FButtons.size() - 1) * ButtonGap;
    int width = std::max({FContentWidth + 2 * Margin, rowWidth + 2 * Margin, minWidth});
    // With content 260 wide and two buttons, the row is 2 * 75 + 8 = 158 and the width 284, so x
    // is 114 on the right or 63 centred.
    int x = alignRight ? width - Margin - rowWidth : (width - rowWidth) / 2;
    for (TButton* button : FButtons) {
        button->SetBounds(std::int16_t(x), std::int16_t(buttonsTop), ButtonWidth, ButtonHeight);
        x += ButtonWidth + ButtonGap;
    }
    SetClientSize(width, buttonsTop + ButtonHeight + Margin);
}

void TDialog::KeyDown(TKey& key, TShiftState shift) {
    TButton* focusedButton = dynamic_cast<TButton*>(FocusedControl());
    auto press = [&](TButton* button) {
        if (button)
            button->Click();
        // The key is used up even when no button was found.
        key = 0;
    };
    auto find = [&](auto predicate) -> TButton* {
        for (TButton* button : FButtons)
            if (predicate(button))
                return button;
        return nullptr;
    };
    switch (key) {
    case VK_RETURN:
        // Focus wins over the default: with No focused, Enter answers No although Yes is the
        // default.
        press(focusedButton ? focusedButton : find([](TButton* b) { return b->Default(); }));
        return;
    case VK_ESCAPE:
        press(find([](TButton* b) {
            return b->Result() == TModalResult::mrCancel || b->Result() == TModalResult::mrNo;
        }));
        // A lone OK is not found by the search above, so Esc presses it here. The mrNone test
        // keeps a lone cancel button from being pressed twice.
        if (FButtons.size() == 1 && ModalResult() == TModalResult::mrNone)
            press(FButtons.front());
        return;
    case VK_TAB:
        FocusNext();
        key = 0;
        return;
    case VK_SPACE:
        // Without a focused button the key keeps its value.
        if (focusedButton)
            press(focusedButton);
        return;
    default:
        break;
    }
    // Access keys work while a button has the focus, or with Alt from anywhere.
    if (focusedButton || (shift & ssAlt))
        if (TButton* button = find([&](TButton* b) { return b->AccessKey() == key; }))
            press(button);
}
