#pragma once

#include "ui/desktop/Desktop.h"
#include "ui/desktop/WindowStack.h"
#include "ui/headless/HeadlessSystemText.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Thrown when a scripted run can never go on (it waits for ever with nothing scheduled) or
// runs past its virtual time limit. It deliberately does not derive from std::exception, so
// that no event loop reports it in a box: it ends the test that caused it.
struct THeadlessStall {
    std::string Reason;
};

// How a scripted box is answered: the input it gets once it is shown.
struct TBoxAnswer {
    TWindowRole Role = TWindowRole::MessageBox;
    std::optional<std::string> Caption; // checked when set
    std::optional<std::string> Text;    // checked when set
    std::vector<TEvent> Input;          // sent to the box; Window is filled in
    int DelayMs = 0;                    // virtual time between the show and the input
};

struct TShownBox {
    TWindowRole Role;
    std::string Caption;
    std::string Text;
    std::int64_t ShownAt;
};

// The virtual back end: a virtual clock, scripted input, scripted answers to the boxes, and
// frames kept as pixel buffers. Nothing waits in real time; a whole game runs in
// milliseconds. It delivers the whole of the seam's checklist, as a real desktop does, not as
// an ideal one: it repeats no modifier key (the class library makes those up); a typed key
// names the window that had the keyboard when it was typed (TWindowStack: the newest box,
// else the main window); a hidden window leaves its pixels on the windows below until they
// are presented again, LosePixels loses a window's own and CoverByAnotherProgram an area of
// the screen; when the keyboard leaves a window, that window gets FocusLost and no release of
// the keys still held; the display shows a frame (DisplayFrame) a set time after it is asked
// for one.
class THeadlessDesktop : public TDesktop {
public:
    explicit THeadlessDesktop(TSize screen = {1024, 768});

    // The seam.
    void SetApplicationTitle(const std::string& title) override { FApplicationTitle = title; }
    TWindowId CreateWindow(const TWindowSpec& request) override;
    void SetCaption(TWindowId window, const std::string& caption) override;
    void SetIcon(TWindowId window, const TBitmap& icon) override;
    void ShowWindow(TWindowId window, int left, int top, TPlacement placement) override;
    void HideWindow(TWindowId window) override;
    void ResizeWindow(TWindowId window, TSize clientSize, int scale) override;
    void DestroyWindow(TWindowId window) override;
    TSize ScreenSize() override { return FScreen; }
    TFrameExtents FrameExtents(TWindowId) override { return FFrame; }
    double DisplayScale(TWindowId) override { return FDisplayScale; }
    void Present(TWindowId window, const TBitmap& frame,
                 const std::vector<TRect>& changed) override;
    std::int64_t RefreshPeriodUs(TWindowId) override { return std::int64_t(FFrameHoldMs) * 1000; }
    bool RequestDisplayFrame(TWindowId window) override;
    bool WaitEvent(TEvent& event, int timeoutMs) override;
    std::int64_t NowMs() override { return FNow; }
    std::int64_t TimeOfDayMs() override { return (FTimeOfDay + FNow) % 86400000; }
    void StartTextInput(TWindowId window) override { FTextInputWindow = window; }
    void StopTextInput() override { FTextInputWindow = 0; }
    void SetTextInputCaret(TWindowId window, const TRect& caret) override {
        FTextInputCaret = {window, caret};
    }
    std::string ClipboardText() override { return FClipboard; }
    void SetClipboardText(const std::string& text) override { FClipboard = text; }
    void Describe(TWindowId window, const std::vector<TAccessibleItem>& items) override;
    TSystemText& SystemText() override { return FSystemText; }
    TKeyRepeat KeyRepeat() override { return FKeyRepeat; }
    bool RepeatsKey(TKey key) override;

    // The scripted system fonts (HeadlessSystemText.h), and what was asked of them.
    THeadlessSystemText& ScriptedText() { return FSystemText; }

    // The clock.
    void SetTimeOfDay(std::int64_t msSinceMidnight) { FTimeOfDay = msSinceMidnight; }
    // The display shows a frame this long after it is asked for one (0: at once).
    void SetFrameHoldMs(int ms) { FFrameHoldMs = ms; }
    // The program is busy for this long without asking for an event, as a handler that
    // computes: the clock moves on.
    void PassTime(int ms);
    void SetTimeLimit(std::int64_t ms) { FTimeLimit = ms; }
    void SetFrameExtents(TFrameExtents frame) { FFrame = frame; }
    // The display's scale that the desktop reports (1 unless set); a change made while windows
    // exist reaches the program as the ScaleChanged events that a test posts.
    void SetDisplayScale(double scale) { FDisplayScale = scale; }
    void SetKeyRepeat(TKeyRepeat rate) { FKeyRepeat = rate; }
    // Whether a held key that the desktop repeats (any but a modifier) repeats by itself, as
    // on a real desktop. Off by default: game scripts post the repeats they mean.
    void SetAutoRepeat(bool on) { FAutoRepeat = on; }
    // How many times the program's request for an event waited.
    std::uint64_t WaitsThatSlept() const { return FSleeps; }

    // Scripted input, at a virtual time (now when at < 0). Keys and text with a window of 0
    // are typed: they name the window that has the keyboard at that time (the newest shown
    // box, else the main window), and the class library gives them to the window that has it
    // when it reads them. Keys and text with a window given are sent to it alone.
    void Post(TEvent event, std::int64_t at = -1);
    void PostKeyDown(TKey key, std::int64_t at = -1, TShiftState shift = 0, bool repeat = false);
    void PostKeyUp(TKey key, std::int64_t at = -1, TShiftState shift = 0);
    void PostKey(TKey key, std::int64_t at = -1, TShiftState shift = 0); // press and release
    void PostText(const std::string& utf8, std::int64_t at = -1);
    // What an input method composes (empty when it ends), with the caret and the part being
    // converted in characters of it; a caret of -1 is at the end.
    void PostComposition(const std::string& utf8, int caret = -1, int target = 0,
                         std::int64_t at = -1);
    void PostClose(TWindowId window, std::int64_t at = -1);
    // The keyboard goes to another program's window, and comes back; keys typed meanwhile go
    // to that program.
    void PostFocusAway(std::int64_t at = -1);
    void PostFocusBack(std::int64_t at = -1);
    // Another program's window showed over this area of the screen and went: the windows
    // below lose their pixels there, and are told so by an expose event.
    void CoverByAnotherProgram(const TRect& screenArea);
    // The window system loses the window's pixels, as when another window covered it and went
    // away with no compositor to keep them: they turn black now, and an expose event asks the
    // program for them at the time given.
    void LosePixels(TWindowId window, std::int64_t at = -1);
    std::size_t PendingInput() const { return FQueue.size(); }

    // Scripted answers, taken in order by the boxes as they are shown.
    void ExpectBox(TBoxAnswer answer) { FAnswers.push_back(std::move(answer)); }
    // Boxes that no answer is scripted for wait for the input posted, as on a real desktop,
    // instead of being closed and reported.
    void LeaveBoxesToInput(bool leave) { FLeaveBoxesToInput = leave; }
    static TBoxAnswer Ok(std::optional<std::string> text = std::nullopt);
    static TBoxAnswer Yes(std::optional<std::string> text = std::nullopt);
    static TBoxAnswer No(std::optional<std::string> text = std::nullopt);
    static TBoxAnswer Escape(TWindowRole role, std::optional<std::string> text = std::nullopt);
    static TBoxAnswer CloseBox(TWindowRole role, std::optional<std::string> text = std::nullopt);
    // Types the text into an input box (replacing the selected default) and presses Enter.
    static TBoxAnswer Type(const std::string& utf8);
    std::size_t AnswersLeft() const { return FAnswers.size(); }
    const std::vector<TShownBox>& Boxes() const { return FBoxes; }
    // Everything that did not go as scripted: unexpected boxes, mismatched texts.
    const std::vector<std::string>& Failures() const { return FFailures; }

    // The windows.
    const std::string& ApplicationTitle() const { return FApplicationTitle; }
    TWindowId MainWindow() const { return FStack.MainWindow(); }
    bool Exists(TWindowId window) const { return FWindows.count(window) > 0; }
    bool IsVisible(TWindowId window) const;
    const TBitmap& Frame(TWindowId window) const;
    int PresentCount(TWindowId window) const;
    // What the window was last described as showing, and how many presents it had then.
    const std::vector<TAccessibleItem>& Description(TWindowId window) const;
    int PresentsWhenDescribed(TWindowId window) const;
    std::string Caption(TWindowId window) const;
    TRect OuterRect(TWindowId window) const;
    // What the screen shows at a point: the newest box shown there, else the main window
    // (0 on a window's frame, and off every window).
    TColor ScreenPixel(int x, int y) const;
    TWindowId TextInputWindow() const { return FTextInputWindow; }
    // The window and caret that the class library last placed an input method's candidates at.
    std::pair<TWindowId, TRect> TextInputCaret() const { return FTextInputCaret; }
    TWindowId KeyboardWindow() const { return FStack.KeyboardWindow(); }

private:
    struct TWindow {
        TWindowSpec Request;
        bool Visible = false;
        int Left = 0, Top = 0;
        TBitmap Frame;
        int Presents = 0;
        bool HasIcon = false;
        std::vector<TAccessibleItem> Description;
        int PresentsWhenDescribed = -1;
    };
    struct TScheduled {
        std::int64_t At;
        std::uint64_t Order;
        TEvent Event;
        // A repeat made up for the key held, or 0; stale once that key is let go.
        std::uint64_t RepeatOf = 0;
    };
    void Answer(TWindowId window, const TWindow& box);
    TWindowId KeyboardWindowAt(std::int64_t at, std::uint64_t order) const;
    bool TakeScripted(TEvent& event, std::int64_t at, std::uint64_t order);
    void Schedule(TScheduled scheduled);
    void NoteKey(const TEvent& event, std::int64_t at);
    void KeyboardMoved();
    void LeaveTheirPixels(const TWindow& hidden);
    void CheckTimeLimit() const;

    TSize FScreen;
    std::string FApplicationTitle;
    TFrameExtents FFrame{0, 0, 0, 0};
    double FDisplayScale = 1;
    std::int64_t FNow = 0;
    std::int64_t FTimeOfDay = 12 * 3600 * 1000;
    std::int64_t FTimeLimit = 24LL * 3600 * 1000;
    int FFrameHoldMs = 16;
    std::map<TWindowId, TWindow> FWindows;
    TWindowId FNextWindow = 1;
    TWindowStack FStack;
    std::vector<TScheduled> FQueue; // kept sorted by (At, Order)
    std::uint64_t FNextOrder = 0;
    std::vector<TBoxAnswer> FAnswers;
    std::vector<TShownBox> FBoxes;
    std::vector<std::string> FFailures;
    TWindowId FTextInputWindow = 0;
    std::pair<TWindowId, TRect> FTextInputCaret;
    std::uint64_t FSleeps = 0;
    std::uint64_t FIdlePolls = 0; // polls in a row that found nothing and did not wait
    std::string FClipboard;
    THeadlessSystemText FSystemText;
    TKeyRepeat FKeyRepeat;
    // Which window had the keyboard from when on (0: another program's), oldest first; the
    // order tells apart what was posted before and after a move at the same moment.
    struct TKeyboardMove {
        std::int64_t At;
        std::uint64_t Order;
        TWindowId Window;
    };
    std::vector<TKeyboardMove> FKeyboardHistory;
    bool FAway = false;
    bool FLeaveBoxesToInput = false;
    bool FAutoRepeat = false;
    std::uint64_t FRepeatOf = 0;
    TKey FRepeatKey = 0;
};
