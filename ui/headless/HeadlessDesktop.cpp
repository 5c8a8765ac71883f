/*
 * A window system is simulated in memory on a virtual clock. Posted input, key repeats and expose
 * and focus events share one queue, sorted by time and then by order of posting; WaitEvent moves
 * the clock to the next event instead of sleeping, settles which window the event belongs to and
 * hands it over. Showing a box takes the next scripted answer, whose input goes through the same
 * queue, and mismatches are collected in FFailures while the run goes on. A program that could
 * wait or poll forever, or that passes the time limit, is stopped by throwing THeadlessStall.
 */
#include "ui/headless/HeadlessDesktop.h"

#include <algorithm>
#include <stdexcept>

namespace {

const char* RoleName(TWindowRole role) {
    switch (role) {
    case TWindowRole::Main:
        return "main window";
    case TWindowRole::MessageBox:
        return "message box";
    case TWindowRole::QuestionBox:
        return "question box";
    case TWindowRole::InputBox:
        return "input box";
    }
    return "window";
}

TEvent KeyEvent(TEventKind kind, TKey key, TShiftState shift = 0, bool repeat = false) {
    TEvent event;
    event.Kind = kind;
    event.Key = key;
    event.Shift = shift;
    event.Repeat = repeat;
    return event;
}

bool IsKeyboardInput(TEventKind kind) {
    return kind == TEventKind::KeyDown || kind == TEventKind::KeyUp ||
           kind == TEventKind::TextInput || kind == TEventKind::Composition;
}

// The key events carry no window yet; Answer fills it in once the box has been shown. An absent
// text means that the box's text is not checked.
TBoxAnswer Keyed(TWindowRole role, TKey key, std::optional<std::string> text) {
    TBoxAnswer answer;
    answer.Role = role;
    answer.Text = std::move(text);
    answer.Input = {KeyEvent(TEventKind::KeyDown, key), KeyEvent(TEventKind::KeyUp, key)};
    return answer;
}

} // namespace

THeadlessDesktop::THeadlessDesktop(TSize screen) : FScreen(screen) {}

TWindowId THeadlessDesktop::CreateWindow(const TWindowSpec& request) {
    TWindowId id = FNextWindow++;
    TWindow& window = FWindows[id];
    window.Request = request;
    window.Frame = TBitmap(request.ClientSize.Width, request.ClientSize.Height, 0);
    FStack.Created(id, request.Role);
    return id;
}

void THeadlessDesktop::SetCaption(TWindowId window, const std::string& caption) {
    FWindows.at(window).Request.Caption = caption;
}

void THeadlessDesktop::SetIcon(TWindowId window, const TBitmap&) {
    FWindows.at(window).HasIcon = true;
}

void THeadlessDesktop::ShowWindow(TWindowId id, int left, int top, TPlacement) {
    TWindow& window = FWindows.at(id);
    // A negative coordinate in either direction leaves the window where it is.
    if (left >= 0 && top >= 0) {
        window.Left = left;
        window.Top = top;
    }
    // Showing a visible window again may move it, but must not record the box or use up an answer
    // a second time.
    if (window.Visible)
        return;
    window.Visible = true;
    FStack.Shown(id);
    if (window.Request.Role != TWindowRole::Main) {
        FBoxes.push_back({window.Request.Role, window.Request.Caption, window.Request.Text, FNow});
    }
    // Done before the answer is posted, so that with no delay the box still gets its focus event
    // ahead of its input.
    KeyboardMoved();
    if (window.Request.Role != TWindowRole::Main)
        Answer(id, window);
}

void THeadlessDesktop::Answer(TWindowId id, const TWindow& box) {
    std::string what = std::string(RoleName(box.Request.Role)) + " \"" + box.Request.Text + "\"";
    // With no answer left, the box stays open for input that the test posts itself.
    if (FAnswers.empty() && FLeaveBoxesToInput)
        return;
    if (FAnswers.empty()) {
        // An unscripted box is closed, so that the run goes on and the test can report it.
        FFailures.push_back("unexpected " + what);
        TEvent close;
        close.Kind = TEventKind::Close;
        close.Window = id;
        Post(close);
        return;
    }
    TBoxAnswer answer = std::move(FAnswers.front());
    FAnswers.erase(FAnswers.begin());
    // A mismatch is noted but the input is posted all the same, so the box can still be closed and
    // later failures show up too.
    if (answer.Role != box.Request.Role)
        FFailures.push_back(std::string("expected a ") + RoleName(answer.Role) + ", got " + what);
    if (answer.Caption && *answer.Caption != box.Request.Caption)
        FFailures.push_back("caption \"" + box.Request.Caption + "\" of " + what + ", expected \"" +
                            *answer.Caption + "\"");
    if (answer.Text && *answer.Text != box.Request.Text)
        FFailures.push_back("text of " + what + ", expected \"" + *answer.Text + "\"");
    // The events are due at one and the same time and keep their listed order through the queue's
    // order numbers. Having a window set, keyboard input among them counts as directed and does
    // not depend on where the keyboard is.
    for (TEvent event : answer.Input) {
        event.Window = id;
        Post(std::move(event), FNow + answer.DelayMs);
    }
}

void THeadlessDesktop::HideWindow(TWindowId id) {
    TWindow& window = FWindows.at(id);
    if (window.Visible)
        LeaveTheirPixels(window);
    window.Visible = false;
    FStack.Hidden(id);
    KeyboardMoved();
}

void THeadlessDesktop::LeaveTheirPixels(const TWindow& hidden) {
    // No compositor keeps the pixels of the windows below: they show what the hidden window
    // showed until they are presented again, and are told so by an expose event.
    TRect outer{hidden.Left, hidden.Top,
                hidden.Request.ClientSize.Width + FFrame.Left + FFrame.Right,
                hidden.Request.ClientSize.Height + FFrame.Top + FFrame.Bottom};
    int clientLeft = hidden.Left + FFrame.Left, clientTop = hidden.Top + FFrame.Top;
    for (auto& [id, below] : FWindows) {
        if (&below == &hidden || !below.Visible)
            continue;
        int left = below.Left + FFrame.Left, top = below.Top + FFrame.Top;
        // Everything here is in screen coordinates; the frames have their origin at the client
        // corner, so that corner is subtracted again before a pixel is read or written.
        TRect lost = outer.Intersection({left, top, below.Frame.Width(), below.Frame.Height()});
        if (lost.Empty())
            continue;
        for (int y = lost.Top; y < lost.Bottom(); ++y)
            for (int x = lost.Left; x < lost.Right(); ++x) {
                // With the window at 100, 100 and a frame of 4 on the left and 20 on top, screen
                // pixel 102, 130 gives hx = -2: it lies on the border, which leaves 0 behind.
                int hx = x - clientLeft, hy = y - clientTop;
                bool inClient =
                    hx >= 0 && hy >= 0 && hx < hidden.Frame.Width() && hy < hidden.Frame.Height();
                below.Frame.SetPixel(x - left, y - top, inClient ? hidden.Frame.Pixel(hx, hy) : 0);
            }
        TEvent expose;
        expose.Kind = TEventKind::Expose;
        expose.Window = id;
        Post(expose);
    }
}

void THeadlessDesktop::CoverByAnotherProgram(const TRect& screenArea) {
    for (auto& [id, window] : FWindows) {
        if (!window.Visible)
            continue;
        int left = window.Left + FFrame.Left, top = window.Top + FFrame.Top;
        TRect lost =
            screenArea.Intersection({left, top, window.Frame.Width(), window.Frame.Height()});
        if (lost.Empty())
            continue;
        // The lost area is moved from screen to frame coordinates. The pixels go at once, while
        // the program hears of it when it takes the expose event.
        window.Frame.FillRect({lost.Left - left, lost.Top - top, lost.Width, lost.Height}, 0);
        TEvent expose;
        expose.Kind = TEventKind::Expose;
        expose.Window = id;
        Post(expose);
    }
}

// Finds who had the keyboard at a past moment by replaying the moves up to it; the last one that
// fits wins, and before the first it is the main window. A key due at 400 thus goes to the window
// of that time even if the program takes it after a move at 500. Moves at the same time are told
// apart by order.
TWindowId THeadlessDesktop::KeyboardWindowAt(std::int64_t at, std::uint64_t order) const {
    TWindowId window = MainWindow();
    for (const TKeyboardMove& move : FKeyboardHistory)
        if (move.At < at || (move.At == at && move.Order < order))
            window = move.Window;
    return window;
}

void THeadlessDesktop::KeyboardMoved() {
    // While another program has the keyboard, the window is 0, which counts as a move like any
    // other.
    TWindowId now = FAway ? 0 : KeyboardWindow();
    TWindowId before = FKeyboardHistory.empty() ? 0 : FKeyboardHistory.back().Window;
    if (now == before)
        return;
    // The order number comes from the counter the queue uses, so that moves and input of the same
    // millisecond can be compared.
    FKeyboardHistory.push_back({FNow, FNextOrder++, now});
    // A window already destroyed gets no FocusLost; DestroyWindow erases it before calling here.
    if (before && FWindows.count(before)) {
        TEvent lost;
        lost.Kind = TEventKind::FocusLost;
        lost.Window = before;
        Post(lost);
    }
    if (now) {
        TEvent gained;
        gained.Kind = TEventKind::FocusGained;
        gained.Window = now;
        Post(gained);
    }
}

void THeadlessDesktop::ResizeWindow(TWindowId id, TSize clientSize, int scale) {
    TWindow& window = FWindows.at(id);
    window.Request.ClientSize = clientSize;
    window.Request.Scale = scale;
    // As a window system does, the resized window shows nothing until it is presented again.
    window.Frame = TBitmap(clientSize.Width, clientSize.Height, 0);
}

void THeadlessDesktop::DestroyWindow(TWindowId id) {
    // Has to come before the erase, because the pixels left behind are read from this window's
    // frame.
    if (auto found = FWindows.find(id); found != FWindows.end() && found->second.Visible)
        LeaveTheirPixels(found->second);
    FStack.Destroyed(id);
    FWindows.erase(id);
    if (FTextInputWindow == id)
        FTextInputWindow = 0;
    // Input still queued for a destroyed box goes nowhere, as on a real desktop.
    std::erase_if(FQueue, [id](const TScheduled& s) { return s.Event.Window == id; });
    KeyboardMoved();
}

void THeadlessDesktop::Present(TWindowId id, const TBitmap& frame,
                               const std::vector<TRect>& changed) {
    TWindow& window = FWindows.at(id);
    // A frame of a new size starts out as zeros, and the areas not listed as changed stay so.
    if (window.Frame.Size() != frame.Size())
        window.Frame = TBitmap(frame.Width(), frame.Height(), 0);
    // Just the reported areas are copied, so a change that the program forgets to report stays
    // missing here and a test can see it.
    for (const TRect& rect : changed)
        window.Frame.CopyRect(frame, rect);
    ++window.Presents;
}

bool THeadlessDesktop::RequestDisplayFrame(TWindowId window) {
    TEvent frame;
    frame.Kind = TEventKind::DisplayFrame;
    frame.Window = window;
    // The display's frame arrives as an ordinary event after FFrameHoldMs of virtual time, in line
    // with the other events.
    Post(frame, FNow + FFrameHoldMs);
    return true;
}

// The clock moves as if the program had been busy: events that fall due meanwhile stay queued with
// their own times and are delivered by later calls of WaitEvent.
void THeadlessDesktop::PassTime(int ms) {
    FIdlePolls = 0;
    FNow += ms;
    CheckTimeLimit();
}

void THeadlessDesktop::CheckTimeLimit() const {
    if (FNow > FTimeLimit)
        throw THeadlessStall{"virtual time limit of " + std::to_string(FTimeLimit) + " ms passed"};
}

// A negative timeout waits without limit, zero polls, and a positive one waits until the deadline.
// An event that is dropped or consumed on the way does not end the wait; the loop goes on with the
// same deadline.
bool THeadlessDesktop::WaitEvent(TEvent& event, int timeoutMs) {
    std::int64_t deadline = timeoutMs < 0 ? -1 : FNow + timeoutMs;
    for (;;) {
        if (FQueue.empty() || FQueue.front().At > FNow) {
            if (timeoutMs == 0) {
                // A program that asks again and again without ever waiting would spin a core on
                // a real desktop; here the clock would never move and the test would hang.
                if (++FIdlePolls > 1000000) {
                    FIdlePolls = 0;
                    throw THeadlessStall{"the program polls for events without ever waiting"};
                }
                return false;
            }
            ++FSleeps;
            FIdlePolls = 0;
            // With an empty queue and no deadline nothing could end the wait, so it throws instead
            // of hanging.
            if (FQueue.empty() && timeoutMs < 0)
                throw THeadlessStall{"the program waits for input and none is scripted"};
            std::int64_t next = FQueue.empty() ? deadline : FQueue.front().At;
            if (deadline >= 0)
                next = std::min(next, deadline);
            // At 1000 with a timeout of 50, an event due at 1030 moves the clock to 1030 and is
            // taken; one due at 1080 moves it to 1050 and the call returns false. The maximum
            // keeps the clock from running backwards.
            FNow = std::max(FNow, next);
            CheckTimeLimit();
            if (FQueue.empty() || FQueue.front().At > FNow)
                return false;
        }
        FIdlePolls = 0;
        TScheduled taken = std::move(FQueue.front());
        FQueue.erase(FQueue.begin());
        if (taken.RepeatOf != 0) {
            // The number belongs to an earlier press, whose repeats have ended; the event is
            // dropped and, as none is scheduled after it, the chain stops.
            if (taken.RepeatOf != FRepeatOf)
                continue;
            // The next repeat counts from when this one was due, not from the present time, so a
            // program that was busy finds the missed repeats waiting. The copy is made before the
            // event gets its window.
            Schedule({taken.At + FKeyRepeat.IntervalMs, FNextOrder++, taken.Event, FRepeatOf});
        }
        event = std::move(taken.Event);
        if (TakeScripted(event, taken.At, taken.Order))
            return true;
    }
}

// Settles the window of an event taken from the queue. False means that there is nothing to
// deliver: it was a signal to the desktop itself, or no window had the keyboard.
bool THeadlessDesktop::TakeScripted(TEvent& event, std::int64_t at, std::uint64_t order) {
    if (event.Window == 0 &&
        (event.Kind == TEventKind::FocusLost || event.Kind == TEventKind::FocusGained) &&
        event.Directed) {
        // The keyboard going to another program, or coming back.
        FAway = event.Kind == TEventKind::FocusLost;
        // Queues the FocusLost or FocusGained that the window itself will receive.
        KeyboardMoved();
        return false;
    }
    if (event.Window == 0) {
        // Typed: the window that had the keyboard when the key went down, none when another
        // program had it.
        event.Window = IsKeyboardInput(event.Kind) ? KeyboardWindowAt(at, order) : KeyboardWindow();
        if (event.Window == 0)
            return false;
    }
    // Noted on delivery, so a key that reached no window starts no repeats.
    NoteKey(event, at);
    return true;
}

void THeadlessDesktop::Post(TEvent event, std::int64_t at) {
    // A negative time stands for now. A time already past is accepted too, and the event is then
    // due at once.
    if (at < 0)
        at = FNow;
    // Marks input aimed at a window of the caller's choice, as opposed to typed input, which finds
    // its window when it is taken.
    if (event.Window != 0 && IsKeyboardInput(event.Kind))
        event.Directed = true;
    Schedule({at, FNextOrder++, std::move(event)});
}

void THeadlessDesktop::Schedule(TScheduled scheduled) {
    // The queue stays sorted by insertion, and WaitEvent relies on the front being the earliest.
    // Equal times fall back to the order number, so events posted for the same moment come out as
    // they were posted.
    auto it = std::upper_bound(FQueue.begin(), FQueue.end(), scheduled,
                               [](const TScheduled& a, const TScheduled& b) {
                                   return a.At != b.At ? a.At < b.At : a.Order < b.Order;
                               });
    FQueue.insert(it, std::move(scheduled));
}

// Keeps track of the key that repeats. Each press starts a new number in FRepeatOf, and raising
// the number is enough to end the repeats, because WaitEvent drops a queued repeat that carries an
// old one.
void THeadlessDesktop::NoteKey(const TEvent& event, std::int64_t at) {
    if (event.MadeUp || (event.Kind != TEventKind::KeyDown && event.Kind != TEventKind::KeyUp))
        return;
    if (event.Kind == TEventKind::KeyUp) {
        // Letting go of the key that repeats ends its repeats.
        if (event.Key == FRepeatKey)
            ++FRepeatOf;
        return;
    }
    // A repeat must not count as a new press, or it would start over with the initial delay.
    if (event.Repeat)
        return;
    // As on a keyboard, the key pressed last repeats, and no other.
    ++FRepeatOf;
    FRepeatKey = event.Key;
    if (FAutoRepeat && RepeatsKey(event.Key)) {
        // The repeat names no window, so it goes to the one that has the keyboard when it is due.
        TEvent repeat = KeyEvent(TEventKind::KeyDown, event.Key, event.Shift, true);
        // With a delay of 500 and an interval of 30, a key pressed at 1000 repeats at 1500, 1530
        // and so on; later ones are scheduled as their predecessors are taken.
        Schedule({at + FKeyRepeat.DelayMs, FNextOrder++, repeat, FRepeatOf});
    }
}

void THeadlessDesktop::PostKeyDown(TKey key, std::int64_t at, TShiftState shift, bool repeat) {
    Post(KeyEvent(TEventKind::KeyDown, key, shift, repeat), at);
}

void THeadlessDesktop::PostKeyUp(TKey key, std::int64_t at, TShiftState shift) {
    Post(KeyEvent(TEventKind::KeyUp, key, shift), at);
}

// Press and release share one time and go out in this order; the release ends the repeats before
// the first is due.
void THeadlessDesktop::PostKey(TKey key, std::int64_t at, TShiftState shift) {
    PostKeyDown(key, at, shift);
    PostKeyUp(key, at, shift);
}

void THeadlessDesktop::PostText(const std::string& utf8, std::int64_t at) {
    TEvent event;
    event.Kind = TEventKind::TextInput;
    event.Text = utf8;
    Post(std::move(event), at);
}

void THeadlessDesktop::PostComposition(const std::string& utf8, int caret, int target,
                                       std::int64_t at) {
    TEvent event;
    event.Kind = TEventKind::Composition;
    event.Text = utf8;
    event.Caret = caret;
    event.Target = target;
    Post(std::move(event), at);
}

void THeadlessDesktop::PostClose(TWindowId window, std::int64_t at) {
    TEvent event;
    event.Kind = TEventKind::Close;
    event.Window = window;
    Post(std::move(event), at);
}

// The pixels are gone at once, whatever time is given; that time applies to the expose event.
void THeadlessDesktop::LosePixels(TWindowId window, std::int64_t at) {
    TBitmap& frame = FWindows.at(window).Frame;
    frame = TBitmap(frame.Width(), frame.Height(), 0);
    TEvent expose;
    expose.Kind = TEventKind::Expose;
    expose.Window = window;
    Post(expose, at);
}

// A focus event that is directed but names no window is how TakeScripted recognises the keyboard
// leaving the whole program; PostFocusBack uses the same mark.
void THeadlessDesktop::PostFocusAway(std::int64_t at) {
    TEvent away;
    away.Kind = TEventKind::FocusLost;
    away.Directed = true;
    Post(away, at);
}

void THeadlessDesktop::PostFocusBack(std::int64_t at) {
    TEvent back;
    back.Kind = TEventKind::FocusGained;
    back.Directed = true;
    Post(back, at);
}

bool THeadlessDesktop::RepeatsKey(TKey key) {
    // As X11 and Wayland, and browsers on Linux: the modifiers do not repeat.
    return !KeyIsModifier(key);
}

TBoxAnswer THeadlessDesktop::Ok(std::optional<std::string> text) {
    return Keyed(TWindowRole::MessageBox, VK_RETURN, std::move(text));
}

TBoxAnswer THeadlessDesktop::Yes(std::optional<std::string> text) {
    return Keyed(TWindowRole::QuestionBox, VK_Y, std::move(text));
}

TBoxAnswer THeadlessDesktop::No(std::optional<std::string> text) {
    return Keyed(TWindowRole::QuestionBox, VK_N, std::move(text));
}

TBoxAnswer THeadlessDesktop::Escape(TWindowRole role, std::optional<std::string> text) {
    return Keyed(role, VK_ESCAPE, std::move(text));
}

// The close event has no window until Answer sets it to the box that was shown.
TBoxAnswer THeadlessDesktop::CloseBox(TWindowRole role, std::optional<std::string> text) {
    TBoxAnswer answer;
    answer.Role = role;
    answer.Text = std::move(text);
    TEvent close;
    close.Kind = TEventKind::Close;
    answer.Input = {close};
    return answer;
}

TBoxAnswer THeadlessDesktop::Type(const std::string& utf8) {
    TBoxAnswer answer = Keyed(TWindowRole::InputBox, VK_RETURN, std::nullopt);
    TEvent text;
    text.Kind = TEventKind::TextInput;
    text.Text = utf8;
    // The text or the Delete goes in front of the Return that accepts the box. Delete needs no
    // release, as the Return pressed right after it takes over the repeating.
    if (!utf8.empty())
        answer.Input.insert(answer.Input.begin(), text);
    else {
        // Clearing the selected default leaves the field empty.
        answer.Input.insert(answer.Input.begin(), KeyEvent(TEventKind::KeyDown, VK_DELETE));
    }
    return answer;
}

bool THeadlessDesktop::IsVisible(TWindowId window) const {
    auto it = FWindows.find(window);
    return it != FWindows.end() && it->second.Visible;
}

// An unknown or destroyed window throws std::out_of_range here, whereas IsVisible and PresentCount
// answer false and 0.
const TBitmap& THeadlessDesktop::Frame(TWindowId window) const {
    return FWindows.at(window).Frame;
}

int THeadlessDesktop::PresentCount(TWindowId window) const {
    auto it = FWindows.find(window);
    return it == FWindows.end() ? 0 : it->second.Presents;
}

void THeadlessDesktop::Describe(TWindowId window, const std::vector<TAccessibleItem>& items) {
    auto it = FWindows.find(window);
    if (it == FWindows.end())
        return;
    it->second.Description = items;
    // Keeping the present count of this moment lets a test tell whether a description came before
    // or after a given frame.
    it->second.PresentsWhenDescribed = it->second.Presents;
}

const std::vector<TAccessibleItem>& THeadlessDesktop::Description(TWindowId window) const {
    return FWindows.at(window).Description;
}

int THeadlessDesktop::PresentsWhenDescribed(TWindowId window) const {
    return FWindows.at(window).PresentsWhenDescribed;
}

std::string THeadlessDesktop::Caption(TWindowId window) const {
    return FWindows.at(window).Request.Caption;
}

TRect THeadlessDesktop::OuterRect(TWindowId window) const {
    const TWindow& w = FWindows.at(window);
    // Left and Top are the corner of the outer frame; the client area starts FFrame.Left and
    // FFrame.Top further in.
    return {w.Left, w.Top, w.Request.ClientSize.Width + FFrame.Left + FFrame.Right,
            w.Request.ClientSize.Height + FFrame.Top + FFrame.Bottom};
}

TColor THeadlessDesktop::ScreenPixel(int x, int y) const {
    // The first window from the top that contains the point decides, even where its border is hit;
    // border and bare screen both read 0.
    for (TWindowId id : FStack.FromTheTop()) {
        if (!OuterRect(id).Contains(x, y))
            continue;
        const TWindow& w = FWindows.at(id);
        int cx = x - w.Left - FFrame.Left, cy = y - w.Top - FFrame.Top;
        bool inClient = cx >= 0 && cy >= 0 && cx < w.Frame.Width() && cy < w.Frame.Height();
        return inClient ? w.Frame.Pixel(cx, cy) : 0;
    }
    return 0;
}
