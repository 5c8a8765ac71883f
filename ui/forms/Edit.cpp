/*
 * Edits, measures and draws one line of UTF-8 text. Caret and selection are counted in characters,
 * and Utf8::OffsetOf turns them into byte offsets where the string is cut. Edits and caret moves
 * end in Changed, which scrolls the caret into view, tells the desktop where it is and asks for a
 * repaint. A composition stays outside FText and is spliced in at the caret for measuring and
 * painting, so positions in the text and in the text shown can differ.
 */
#include "ui/forms/Edit.h"

#include "ui/forms/Application.h"
#include "ui/forms/Form.h"
#include "ui/runtime/Utf8.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int TextMargin = 3;

// Keeps printable characters only: no C0 or C1 controls, no DEL. A line break (of any kind)
// ends the text, as a one-line field takes it.
std::string OneLine(const std::string& text) {
    std::string clean = Utf8::Sanitize(text);
    std::string out;
    std::string_view rest(clean);
    while (!rest.empty()) {
        std::size_t n = Utf8::SequenceLength(rest);
        std::string_view character = rest.substr(0, n);
        rest.remove_prefix(n);
        auto byte = static_cast<unsigned char>(character[0]);
        // U+0085, U+2028 and U+2029 count as breaks beside LF and CR. This test must come before
        // the C1 one, as U+0085 is itself a C1 control and would be skipped instead of ending the
        // text.
        bool lineBreak = byte == '\n' || byte == '\r' || character == "\xC2\x85" ||
                         character == "\xE2\x80\xA8" || character == "\xE2\x80\xA9";
        if (lineBreak)
            break;
        // C1 controls are C2 80 to C2 9F in UTF-8; C2 A0, the no-break space, stays.
        bool c1 = n == 2 && byte == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
        if (byte < 0x20 || byte == 0x7F || c1)
            continue;
        out.append(character);
    }
    return out;
}

} // namespace

std::size_t TEdit::Length() const {
    return Utf8::Length(FText);
}

std::size_t TEdit::SelStart() const {
    return std::min(FCaret, FAnchor);
}

std::size_t TEdit::SelLength() const {
    return std::max(FCaret, FAnchor) - SelStart();
}

std::string TEdit::SelText() const {
    std::size_t from = Utf8::OffsetOf(FText, SelStart());
    std::size_t to = Utf8::OffsetOf(FText, SelStart() + SelLength());
    return FText.substr(from, to - from);
}

void TEdit::SetText(const std::string& text) {
    // Cut to one line first, so that dropped control characters do not use up MaxLength.
    FText = Utf8::Left(OneLine(text), MaxLength);
    FCaret = FAnchor = Length();
    Changed();
}

void TEdit::SelectAll() {
    FAnchor = 0;
    FCaret = Length();
    Changed();
}

// Leaves scrolling and repainting to the caller, which must call Changed afterwards.
void TEdit::DeleteSelection() {
    if (SelLength() == 0)
        return;
    std::size_t from = Utf8::OffsetOf(FText, SelStart());
    std::size_t to = Utf8::OffsetOf(FText, SelStart() + SelLength());
    FText.erase(from, to - from);
    FCaret = FAnchor = SelStart();
}

// Deletes the selection even when the text turns out empty, which is why Paste looks first. What
// does not fit is cut off at the end.
void TEdit::InsertText(const std::string& text) {
    DeleteSelection();
    std::string clean = OneLine(text);
    // Counted after the deletion, so the selection's characters make room: a full field of 255
    // with 10 selected takes 10 more. The inner min keeps the unsigned subtraction from wrapping.
    std::size_t room = MaxLength - std::min(MaxLength, Length());
    clean = Utf8::Left(clean, room);
    FText.insert(Utf8::OffsetOf(FText, FCaret), clean);
    FCaret += Utf8::Length(clean);
    FAnchor = FCaret;
    Changed();
}

void TEdit::Paste(const std::string& text) {
    // A paste that failed, or brought nothing for one line, leaves the field as it was.
    if (!OneLine(text).empty())
        InsertText(text);
}

// Clamps to the end, so callers may pass one past it. Without extend the anchor follows and the
// selection collapses.
void TEdit::MoveCaret(std::size_t pos, bool extend) {
    FCaret = std::min(pos, Length());
    if (!extend)
        FAnchor = FCaret;
    Changed();
}

bool TEdit::HandleText(const TEvent& event) {
    if (event.Kind == TEventKind::Composition) {
        Compose(event);
        return true;
    }
    // What an input method types ends its composition.
    FComposition.clear();
    InsertText(event.Text);
    return true;
}

// An event's text replaces the whole composition before it. The selection goes with the first text
// that is not empty; an empty event leaves it alone.
void TEdit::Compose(const TEvent& event) {
    std::string text = OneLine(event.Text);
    if (FComposition.empty() && !text.empty())
        DeleteSelection();
    FComposition = std::move(text);
    const std::size_t length = Utf8::Length(FComposition);
    // A caret that the input method does not place is at the composition's end.
    FCompositionCaret = event.Caret < 0 ? length : std::min<std::size_t>(event.Caret, length);
    // Limited to what follows the caret: in a composition of 5 with the caret at 3, a target of 4
    // becomes 2. A negative one becomes 0.
    FCompositionTarget =
        std::min<std::size_t>(std::max(event.Target, 0), length - FCompositionCaret);
    Changed();
}

void TEdit::CommitComposition() {
    if (FComposition.empty())
        return;
    // Taken out before InsertText, whose call to Changed measures the text shown: left in place,
    // the composition would count twice.
    std::string composed = std::move(FComposition);
    FComposition.clear();
    InsertText(composed);
}

bool TEdit::HandleKey(const TEvent& event) {
    // While an input method composes, the keys are its own: one it lets through must not edit
    // around the composition.
    if (!FComposition.empty())
        return true;
    bool shift = event.Shift & ssShift;
    bool ctrl = event.Shift & ssCtrl;
    TDesktop& desktop = Application->Desktop();
    switch (event.Key) {
    case VK_BACK:
        // With nothing selected, the character before the caret is selected first, so that one
        // deletion serves both cases. At position 0 nothing is selected and nothing goes.
        if (SelLength() == 0 && FCaret > 0)
            FAnchor = FCaret - 1;
        DeleteSelection();
        Changed();
        return true;
    case VK_DELETE:
        if (shift && SelLength() > 0)
            desktop.SetClipboardText(SelText());
        if (SelLength() == 0 && FCaret < Length())
            FAnchor = FCaret + 1;
        DeleteSelection();
        Changed();
        return true;
    case VK_LEFT:
        // Without Shift a selection collapses to its left end: with 2 to 5 selected the caret goes
        // to 2. Right goes to 5.
        if (!shift && SelLength() > 0)
            MoveCaret(SelStart(), false);
        else
            MoveCaret(FCaret > 0 ? FCaret - 1 : 0, shift);
        return true;
    case VK_RIGHT:
        if (!shift && SelLength() > 0)
            MoveCaret(SelStart() + SelLength(), false);
        else
            MoveCaret(FCaret + 1, shift);
        return true;
    case VK_HOME:
        MoveCaret(0, shift);
        return true;
    case VK_END:
        MoveCaret(Length(), shift);
        return true;
    case VK_INSERT:
        if (ctrl && SelLength() > 0)
            desktop.SetClipboardText(SelText());
        else if (shift)
            Paste(desktop.ClipboardText());
        return true;
    default:
        break;
    }
    if (!ctrl)
        return false;
    switch (event.Key) {
    case VK_A:
        SelectAll();
        return true;
    case VK_C:
        if (SelLength() > 0)
            desktop.SetClipboardText(SelText());
        return true;
    case VK_X:
        if (SelLength() > 0) {
            desktop.SetClipboardText(SelText());
            DeleteSelection();
            Changed();
        }
        return true;
    case VK_V:
        Paste(desktop.ClipboardText());
        return true;
    default:
        return false;
    }
}

void TEdit::HandleMouse(const TEvent& event) {
    if (event.Kind != TEventKind::MouseDown)
        return;
    Owner().SetFocusedControl(this);
    // The caret stays with a composition under way, which the input method goes on with.
    if (!FComposition.empty())
        return;
    // The caret goes to the character boundary nearest the click.
    int x = event.X - Left() - TextMargin + FScroll;
    // A tie goes to the left boundary, as only a smaller distance wins. With boundaries at 0, 8
    // and 16, x = 11 is 11, 3 and 5 away and gives position 1; so does x = 12, which is 4 from
    // both 8 and 16.
    std::size_t best = 0;
    int bestDistance = std::abs(x);
    for (std::size_t i = 1; i <= Length(); ++i) {
        int distance = std::abs(CaretPixel(i) - x);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    MoveCaret(best, false);
}

void TEdit::FocusChanged(bool focused) {
    TForm& form = Owner();
    // Forgotten, so that the next TellCaret sends the caret even if it has not moved.
    FToldCaret.reset();
    if (!focused)
        CommitComposition();
    if (form.Handle()) {
        if (focused) {
            Application->Desktop().StartTextInput(form.Handle());
            TellCaret();
        } else {
            Application->Desktop().StopTextInput();
        }
    }
    Invalidate();
}

// The text as the field shows it: the composition at the caret.
std::string TEdit::Shown() const {
    if (FComposition.empty())
        return FText;
    std::string shown = FText;
    shown.insert(Utf8::OffsetOf(FText, FCaret), FComposition);
    return shown;
}

// Where a place in the text is in the text shown.
std::size_t TEdit::ShownIndex(std::size_t pos) const {
    // With the caret at 2 and a composition of 3, position 2 stays 2 and position 4 becomes 7.
    return pos <= FCaret ? pos : pos + Utf8::Length(FComposition);
}

int TEdit::ShownPixel(std::size_t shownPos) const {
    std::string shown = Shown();
    return Owner().Fonts().TextWidth(
        TFontFace::System, std::string_view(shown).substr(0, Utf8::OffsetOf(shown, shownPos)));
}

TRect TEdit::CaretRect() const {
    int lineHeight = Owner().Fonts().LineHeight(TFontFace::System);
    int caret = ShownPixel(FCaret + FCompositionCaret);
    return {Left() + TextMargin - FScroll + caret, Top() + (Height() - lineHeight) / 2, 1,
            lineHeight};
}

void TEdit::TellCaret() {
    TForm& form = Owner();
    if (!form.Handle() || form.FocusedControl() != this)
        return;
    // The desktop places it in device pixels of the window as drawn now.
    const TRect shown = CaretRect();
    const int scale = form.Scale();
    const TRect caret{shown.Left * scale, shown.Top * scale, shown.Width * scale,
                      shown.Height * scale};
    // A focused field asks at each paint, so an unmoved caret is not sent again. The comparison is
    // in device pixels: after a change of scale the same place counts as new.
    if (FToldCaret == caret)
        return;
    FToldCaret = caret;
    Application->Desktop().SetTextInputCaret(form.Handle(), caret);
}

void TEdit::Changed() {
    // Keeps the caret in view.
    int inner = Width() - 2 * TextMargin;
    // Scrolls no further than needed. In 94 pixels of room, a caret at 120 moves FScroll from 0 to
    // 26, and a caret then at 10 moves it to 10.
    int caret = ShownPixel(FCaret + FCompositionCaret);
    if (caret - FScroll > inner)
        FScroll = caret - inner;
    if (caret < FScroll)
        FScroll = caret;
    FScroll = std::max(0, FScroll);
    TellCaret();
    Invalidate();
}

void TEdit::Paint(TCanvas& canvas) {
    TRect r = BoundsRect();
    canvas.FillRect(r, clWindow);
    canvas.FrameRect(r, clBtnShadow);
    TRect inner{r.Left + 1, r.Top + 1, r.Width - 2, r.Height - 2};
    TFontEngine& fonts = canvas.Fonts();
    int lineHeight = fonts.LineHeight(TFontFace::System);
    int x = r.Left + TextMargin - FScroll;
    int y = r.Top + (r.Height - lineHeight) / 2;
    const std::string shown = Shown();
    canvas.TextOut(x, y, TFontFace::System, shown, clWindowText, inner);
    bool focused = Owner().FocusedControl() == this;
    // Drawn at another scale, the caret is elsewhere on the screen.
    if (focused)
        TellCaret();
    // A stretch of the text shown drawn selected: white on the highlight.
    auto highlight = [&](std::size_t from, std::size_t length) {
        // Positions count in the text shown, so a selection passes through ShownIndex first, while
        // the composition's target starts from the caret directly.
        int left = ShownPixel(from), right = ShownPixel(from + length);
        TRect area = TRect{x + left, y, right - left, lineHeight}.Intersection(inner);
        std::size_t begin = Utf8::OffsetOf(shown, from);
        std::string part = shown.substr(begin, Utf8::OffsetOf(shown, from + length) - begin);
        canvas.FillRect(area, clHighlight);
        canvas.TextOut(x + left, y, TFontFace::System, part, clWhite, area);
    };
    if (SelLength() > 0 && focused)
        highlight(ShownIndex(SelStart()), SelLength());
    if (!FComposition.empty()) {
        // Underlined along its whole length, as input methods show what is not yet typed.
        int left = ShownPixel(FCaret);
        int right = ShownPixel(FCaret + Utf8::Length(FComposition));
        canvas.FillRect(TRect{x + left, y + lineHeight - 1, right - left, 1}.Intersection(inner),
                        clWindowText);
        if (FCompositionTarget > 0)
            highlight(FCaret + FCompositionCaret, FCompositionTarget);
    }
    // Drawn last, so that no highlight covers it.
    if (focused)
        canvas.FillRect(
            TRect{x + ShownPixel(FCaret + FCompositionCaret), y, 1, lineHeight}.Intersection(inner),
            clBlack);
}

// Gives FText without the composition. The item holds the selection, so moving the caret alone
// makes DescribeChanges tell the desktop again.
void TEdit::Describe(std::vector<TAccessibleItem>& items) const {
    TAccessibleItem item;
    item.Role = TAccessibleRole::Field;
    item.Text = FText;
    item.Name = AccessibleName();
    item.Bounds = BoundsRect();
    item.Focused = Owner().FocusedControl() == this;
    item.SelStart = SelStart();
    item.SelLength = SelLength();
    items.push_back(std::move(item));
}
