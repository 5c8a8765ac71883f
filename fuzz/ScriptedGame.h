#pragma once

// The whole program on the headless back end, played by a script of choices: key presses,
// releases and auto-repeats, typed and pasted text, answers to every box, closing the window
// at any moment. The soak draws the choices from a seeded random stream, the fuzzer from its
// input bytes. While it plays, the game is watched for what must always hold; anything else
// is recorded as a violation.

#include "Tarnvel.h"
#include "Vorns.h"
#include "ui/desktop/Keys.h"
#include "ui/forms/Application.h"
#include "ui/headless/HeadlessDesktop.h"
#include "ui/runtime/RandomGenerator.h"
#include "ui/runtime/RunTime.h"
#include "ui/runtime/Utf8.h"
#include "ui/text/FontEngine.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace Script {

// Where the script's choices come from.
class TChoices {
public:
    virtual ~TChoices() = default;
    // A number in [0, n); 0 once the script has run out.
    virtual std::uint32_t Below(std::uint32_t n) = 0;
    // True when the script has nothing more to say; the game is then ended by closing it.
    virtual bool Exhausted() const = 0;
    virtual std::string Bytes(std::size_t count) {
        std::string bytes;
        for (std::size_t i = 0; i < count && !Exhausted(); ++i)
            bytes += char(Below(256));
        return bytes;
    }

    bool Percent(std::uint32_t percent) { return !Exhausted() && Below(100) < percent; }
    std::uint32_t Between(std::uint32_t low, std::uint32_t high) {
        return low + Below(high - low + 1);
    }
    template <class T, std::size_t N> const T& OneOf(const T (&items)[N]) {
        return items[Below(N)];
    }
};

// A seeded stream that never runs out (the soak bounds a game by its virtual time).
class TRandomChoices : public TChoices {
public:
    explicit TRandomChoices(std::uint64_t seed) : FEngine(seed) {}
    std::uint32_t Below(std::uint32_t n) override {
        return n <= 1 ? 0 : std::uint32_t(FEngine() % n);
    }
    bool Exhausted() const override { return false; }

private:
    std::mt19937_64 FEngine;
};

// The fuzzer's input: each choice takes as many bytes as its range needs.
class TByteChoices : public TChoices {
public:
    TByteChoices(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
    std::uint32_t Below(std::uint32_t n) override {
        if (n <= 1)
            return 0;
        std::uint32_t value = 0;
        for (std::uint64_t span = 1; span < n && FPos < FSize; span <<= 8)
            value = (value << 8) | FData[FPos++];
        return value % n;
    }
    bool Exhausted() const override { return FPos >= FSize; }
    std::string Bytes(std::size_t count) override {
        count = std::min(count, FSize - FPos);
        std::string bytes(reinterpret_cast<const char*>(FData + FPos), count);
        FPos += count;
        return bytes;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// Records the choices of another source as the bytes from which a TByteChoices makes the same
// choices, up to a budget of bytes: a random script becomes a fuzzer input.
class TRecordingChoices : public TChoices {
public:
    TRecordingChoices(TChoices& inner, std::size_t budget) : FInner(inner), FBudget(budget) {}
    std::uint32_t Below(std::uint32_t n) override {
        if (n <= 1 || Exhausted())
            return 0;
        std::uint32_t value = FInner.Below(n);
        int bytes = 0;
        for (std::uint64_t span = 1; span < n; span <<= 8)
            ++bytes;
        for (int i = bytes - 1; i >= 0; --i)
            FBytes += char((value >> (8 * i)) & 0xFF);
        return value;
    }
    bool Exhausted() const override { return FBytes.size() >= FBudget; }
    const std::string& Recorded() const { return FBytes; }

private:
    TChoices& FInner;
    std::size_t FBudget;
    std::string FBytes;
};

// The game's own generator, seeded by the game at every new game, that can be made to draw
// the rare values more often: the dog's trigger (8 of 20000) and the doomed jump (10 of 50).
class TBiasedRandom : public TRandomGenerator {
public:
    TBiasedRandom(std::uint32_t mix, std::uint32_t dogPer100k, std::uint32_t doomPercent)
        : FMix(mix), FDogPer100k(dogPer100k), FDoomPercent(doomPercent), FBias(mix | 1) {}

    // The seed from the time of day is mixed with the game's own, so that games that start at
    // the same virtual time still differ.
    void Seed(std::uint32_t seed) override { TRandomGenerator::Seed(seed ^ FMix); }
    std::int16_t Next(std::int16_t range) override {
        std::int16_t value = TRandomGenerator::Next(range);
        if (range == 20000 && FDogPer100k > 0 && FBias() % 100000 < FDogPer100k)
            return 8;
        if (range == 50 && FDoomPercent > 0 && FBias() % 100 < FDoomPercent)
            return 10;
        return value;
    }

private:
    std::uint32_t FMix;
    std::uint32_t FDogPer100k;
    std::uint32_t FDoomPercent;
    std::minstd_rand FBias;
};

// Where a game's window is closed, besides at the end of its script.
enum class TCloseAt : std::uint8_t {
    ScriptEnd,  // only there
    AnyStep,    // now and then as a step of the script
    Box,        // while a box is open
    Sequence,   // during a crash, tow or new-car animation
    DogEpisode, // during the dog's approach or the dialogue
};

// How one game is set up.
struct TSettings {
    std::int64_t TimeOfDayMs = 12 * 3600 * 1000;
    int FrameHoldMs = 0;
    // The script ends at this virtual time (or when its choices run out); then the main
    // window is closed and the program must end.
    std::int64_t ScriptMs = 120000;
    TCloseAt CloseAt = TCloseAt::ScriptEnd;
    std::uint32_t RngMix = 0;
    std::uint32_t DogPer100k = 0;
    std::uint32_t DoomPercent = 0;
    // How often the player jumps when the chaser comes near, in percent of the chances.
    std::uint32_t JumpPercent = 0;
};

// What a game did, for the report and for making sure the rare paths are covered.
struct TStats {
    int Games = 0;
    int Ticks = 0;
    int Rounds = 0; // "Play again?" asked: the ticks ran out
    int Boxes = 0;
    int HeadOns = 0;
    int DoomedLandings = 0;
    int JumpsOver = 0; // the chaser left the road after a clean jump over it
    int Bounces = 0;   // ... after a bounce off its roof
    int DogApproaches = 0;
    int Dialogues = 0; // the dog episode played to its end
    int ClosedInBox = 0;
    int ClosedInApproach = 0;
    int ClosedInDialogue = 0;
    int ClosedInSequence = 0;
    int ClosedRunning = 0;
    int ClosedPaused = 0;
    std::int64_t LongestGameMs = 0;
    std::int64_t LongestEndingMs = 0; // from the end of the script to the program's exit

    void Add(const TStats& o) {
        Games += o.Games;
        Ticks += o.Ticks;
        Rounds += o.Rounds;
        Boxes += o.Boxes;
        HeadOns += o.HeadOns;
        DoomedLandings += o.DoomedLandings;
        JumpsOver += o.JumpsOver;
        Bounces += o.Bounces;
        DogApproaches += o.DogApproaches;
        Dialogues += o.Dialogues;
        ClosedInBox += o.ClosedInBox;
        ClosedInApproach += o.ClosedInApproach;
        ClosedInDialogue += o.ClosedInDialogue;
        ClosedInSequence += o.ClosedInSequence;
        ClosedRunning += o.ClosedRunning;
        ClosedPaused += o.ClosedPaused;
        LongestGameMs = std::max(LongestGameMs, o.LongestGameMs);
        LongestEndingMs = std::max(LongestEndingMs, o.LongestEndingMs);
    }
    std::string Summary() const {
        char text[512];
        std::snprintf(text, sizeof text,
                      "%d games, %d ticks, %d rounds to the end, %d boxes, %d head-ons, "
                      "%d jumps over, %d bounces, %d doomed landings, %d dog approaches, %d "
                      "dialogues; closed in a box %d, "
                      "approach %d, dialogue %d, sequence %d, running %d, paused %d; longest "
                      "game %lld ms virtual, longest ending %lld ms",
                      Games, Ticks, Rounds, Boxes, HeadOns, JumpsOver, Bounces, DoomedLandings,
                      DogApproaches, Dialogues, ClosedInBox, ClosedInApproach, ClosedInDialogue,
                      ClosedInSequence, ClosedRunning, ClosedPaused,
                      static_cast<long long>(LongestGameMs),
                      static_cast<long long>(LongestEndingMs));
        return text;
    }
};

// Names of every kind: empty, long, multi-byte, with control characters, malformed.
inline std::string RandomName(TChoices& choices) {
    static const char* const pieces[] = {
        "\xC3\xA9",         // é
        "\xE6\xBC\xA2",     // a CJK ideograph
        "\xF0\x9F\x98\x80", // an emoji
        "a\xCC\x81",        // a with a combining acute
        "\xF4\x8F\xBF\xBF", // the last code point, which no font has
        "\t",
        "\n",
        "\r\n",
        "\x01",
        "\x7F",
        "\xFF",     // never valid
        "\xE6\xBC", // a sequence cut short
        " ",
    };
    static const std::size_t lengths[] = {1, 2, 12, 100, 254, 255, 256, 300};
    switch (choices.Below(8)) {
    case 0:
        return "";
    case 1:
        return std::string(1, char('A' + choices.Below(26)));
    case 2: {
        std::string name;
        for (std::uint32_t i = choices.Between(1, 12); i > 0; --i)
            name += char('a' + choices.Below(26));
        return name;
    }
    case 3: {
        static const std::size_t longLengths[] = {254, 255, 256, 300, 1000, 10000};
        return std::string(choices.OneOf(longLengths), char('a' + choices.Below(26)));
    }
    case 4: {
        std::string piece = choices.OneOf(pieces), name;
        for (std::size_t i = choices.OneOf(lengths); i > 0; --i)
            name += piece;
        return name;
    }
    case 5: {
        std::string name;
        for (std::uint32_t i = choices.Between(1, 40); i > 0; --i)
            name += choices.Percent(50) ? std::string(1, char('a' + choices.Below(26)))
                                        : std::string(choices.OneOf(pieces));
        return name;
    }
    case 6:
        return choices.Bytes(choices.Below(300));
    default:
        return "Luke";
    }
}

// Every key the game knows, weighted towards them, and others it must ignore.
inline TKey RandomKey(TChoices& choices) {
    static const TKey keys[] = {
        VK_ESCAPE, VK_ESCAPE, VK_ESCAPE, VK_SHIFT, VK_SHIFT, VK_SHIFT,   VK_SHIFT, VK_SHIFT,
        VK_K,      VK_K,      VK_K,      VK_L,     VK_L,     VK_L,       VK_S,     VK_S,
        VK_RETURN, VK_SPACE,  VK_Y,      VK_N,     VK_TAB,   VK_CONTROL, VK_MENU,  VK_A,
        VK_V,      VK_DELETE, VK_BACK,   VK_LEFT,  VK_RIGHT, '0',        'Q',      112, // F1
        0,         0xFFFF,
    };
    return choices.OneOf(keys);
}

inline TShiftState RandomShift(TChoices& choices) {
    return choices.Percent(80) ? TShiftState(0) : TShiftState(choices.Below(8));
}

inline TEvent KeyEvent(TEventKind kind, TKey key, TShiftState shift = 0, bool repeat = false) {
    TEvent event;
    event.Kind = kind;
    event.Key = key;
    event.Shift = shift;
    event.Repeat = repeat;
    return event;
}

// A press and release of the left button somewhere in or near a window.
inline std::vector<TEvent> RandomClick(TChoices& choices) {
    TEvent down;
    down.Kind = TEventKind::MouseDown;
    down.X = int(choices.Below(600)) - 20;
    down.Y = int(choices.Below(320)) - 20;
    TEvent up = down;
    up.Kind = TEventKind::MouseUp;
    if (choices.Percent(30)) {
        up.X = int(choices.Below(600)) - 20;
        up.Y = int(choices.Below(320)) - 20;
    }
    return {down, up};
}

inline TEvent TextEvent(std::string text) {
    TEvent event;
    event.Kind = TEventKind::TextInput;
    event.Text = std::move(text);
    return event;
}

class TScriptedGame;

// The headless back end with hooks: it answers each box as it appears, feeds the script's
// next step whenever nothing is pending, and notices a loop that spins or an animation that
// never ends.
class TScriptDesktop : public THeadlessDesktop {
public:
    explicit TScriptDesktop(TScriptedGame& game) : FGame(game) {}

    TWindowId CreateWindow(const TWindowSpec& request) override {
        TWindowId id = THeadlessDesktop::CreateWindow(request);
        FRoles[id] = request.Role;
        return id;
    }
    void ShowWindow(TWindowId window, int left, int top) override;
    bool WaitEvent(TEvent& event, int timeoutMs) override;
    void HoldFrame() override;

    TWindowRole RoleOf(TWindowId window) const {
        auto it = FRoles.find(window);
        return it == FRoles.end() ? TWindowRole::Main : it->second;
    }
    static constexpr int SpinLimit = 1000;
    static constexpr int FrameLimit = 2000000;

private:
    TScriptedGame& FGame;
    std::map<TWindowId, TWindowRole> FRoles;
    std::int64_t FLastPollAt = -1;
    int FEmptyPolls = 0;
    int FFrames = 0;
    bool FInSequence = false;
    int FSequenceFrame = 0;
    int FCloseAtFrame = -1;
};

class TScriptedGame {
public:
    TScriptedGame(TChoices& choices, TFontEngine& fonts, const TSettings& settings)
        : FChoices(choices), FSettings(settings), FDesk(*this),
          FRng(settings.RngMix, settings.DogPer100k, settings.DoomPercent), FFonts(fonts) {}

    // Start-up to exit, as the executable runs it; returns the exit code (-1 when a stall or
    // an error ended it).
    int Play() {
        InitializeVorns();
        FStats = {};
        FStats.Games = 1;
        FDesk.SetTimeOfDay(FSettings.TimeOfDayMs);
        FDesk.SetFrameHoldMs(FSettings.FrameHoldMs);
        FDesk.SetTimeLimit(FSettings.ScriptMs + EndingLimitMs);
        SetRandomGenerator(&FRng);
        int code = -1;
        {
            TApplication app(FDesk, FFonts);
            app.SetExeName("/usr/games/tarnvel");
            FApp = &app;
            try {
                code = Tarnvel(app);
                if (!app.Terminated())
                    Violation("the event loop ended without a quit request");
                CheckMainWindow();
            } catch (const THeadlessStall& stall) {
                Violation("stall: " + stall.Reason);
            } catch (const std::exception& error) {
                Violation(std::string("exception: ") + error.what());
            }
            if (code != 0 && code != -1)
                Violation("exit code " + std::to_string(code));
            CheckBoxes();
            FApp = nullptr;
            Form1 = nullptr;
        }
        SetRandomGenerator(nullptr);
        FStats.LongestGameMs = FDesk.NowMs();
        if (FScriptEndedAt >= 0)
            FStats.LongestEndingMs = FDesk.NowMs() - FScriptEndedAt;
        InitializeVorns();
        return code;
    }

    // Runs inside every game tick, after Timer1Timer: a test of the watch itself breaks the
    // game here.
    std::function<void()> AfterTick;

    const std::vector<std::string>& Violations() const { return FViolations; }
    const TStats& Stats() const { return FStats; }
    // The last steps of the script, for a report of a failed game.
    std::string Trace() const {
        std::string text;
        for (const std::string& line : FTrace)
            text += line + "\n";
        return text;
    }

    // The virtual time a game may take after its script has ended.
    static constexpr std::int64_t EndingLimitMs = 120000;

private:
    friend class TScriptDesktop;

    // --- The script ---

    bool ScriptOver() { return FChoices.Exhausted() || FDesk.NowMs() >= FSettings.ScriptMs; }

    std::int64_t Delay() {
        std::uint32_t kind = FChoices.Below(100);
        if (kind < 30)
            return FChoices.Below(40);
        if (kind < 70)
            return FChoices.Between(40, 400);
        if (kind < 93)
            return FChoices.Between(400, 3000);
        return FChoices.Between(3000, 15000);
    }

    void Note(std::string line) {
        FTrace.push_back(std::to_string(FDesk.NowMs()) + " " + std::move(line));
        if (FTrace.size() > 60)
            FTrace.pop_front();
    }

    // Called whenever the loop asks for an event: when nothing is queued, the script's next
    // step is.
    void Feed() {
        WrapHandlers();
        if (FDesk.PendingInput() > 0)
            return;
        if (ScriptOver()) {
            EndScript();
            return;
        }
        std::int64_t at = FDesk.NowMs() + Delay();
        static const std::uint32_t weights[] = {20, 18, 25, 8, 3, 2, 20, 3, 2};
        std::uint32_t total = FSettings.CloseAt == TCloseAt::AnyStep ? 1 : 0;
        for (std::uint32_t w : weights)
            total += w;
        // A game to be closed in the dog episode is closed during the approach, which is
        // short, more readily than during the dialogue.
        bool dogBusy = FWrapped && Form1->DogTimer->Enabled();
        if (dogBusy && FSettings.CloseAt == TCloseAt::DogEpisode &&
            FChoices.Percent(DogStep == 0 ? 40 : 10)) {
            Note("close during the dog episode");
            FDesk.PostClose(FDesk.MainWindow(), at);
            return;
        }
        std::uint32_t pick = FChoices.Below(total), op = 0;
        while (op < std::size(weights) && pick >= weights[op])
            pick -= weights[op++];
        switch (op) {
        case 0: { // press and hold
            TKey key = RandomKey(FChoices);
            FHeld.insert(key);
            FDesk.PostKeyDown(key, at, RandomShift(FChoices));
            Note("down " + std::to_string(key));
            break;
        }
        case 1: { // release, mostly a held key
            TKey key = RandomKey(FChoices);
            if (!FHeld.empty() && FChoices.Percent(80)) {
                auto it = FHeld.begin();
                std::advance(it, FChoices.Below(std::uint32_t(FHeld.size())));
                key = *it;
            }
            FHeld.erase(key);
            FDesk.PostKeyUp(key, at, RandomShift(FChoices));
            Note("up " + std::to_string(key));
            break;
        }
        case 2: { // tap
            TKey key = RandomKey(FChoices);
            TShiftState shift = RandomShift(FChoices);
            FDesk.PostKeyDown(key, at, shift);
            FDesk.PostKeyUp(key, at + FChoices.Below(200), shift);
            Note("tap " + std::to_string(key));
            break;
        }
        case 3: { // auto-repeat of a held key, as the desktop sends it
            TKey key = FHeld.empty() ? RandomKey(FChoices) : *FHeld.begin();
            std::uint32_t count = FChoices.Between(1, 40);
            for (std::uint32_t i = 0; i < count; ++i)
                FDesk.PostKeyDown(key, at + 33 * i, 0, true);
            Note("repeat " + std::to_string(key) + " x" + std::to_string(count));
            break;
        }
        case 4: {
            std::string text = RandomName(FChoices);
            FDesk.PostText(text, at);
            Note("text of " + std::to_string(text.size()) + " bytes");
            break;
        }
        case 5: {
            FDesk.SetClipboardText(RandomName(FChoices));
            FDesk.PostKeyDown(VK_V, at, ssCtrl);
            FDesk.PostKeyUp(VK_V, at, ssCtrl);
            Note("paste");
            break;
        }
        case 6: { // nothing for a while
            TEvent idle;
            idle.Kind = TEventKind::FocusGained;
            FDesk.Post(idle, at);
            Note("idle");
            break;
        }
        case 7: // the game takes no mouse input, but the desktop delivers it
            for (TEvent click : RandomClick(FChoices))
                FDesk.Post(click, at);
            Note("click");
            break;
        case 8: { // the window system's own events
            static const TEventKind kinds[] = {TEventKind::Expose, TEventKind::FocusLost,
                                               TEventKind::FocusGained};
            TEvent event;
            event.Kind = FChoices.OneOf(kinds);
            FDesk.Post(event, at);
            Note("window event");
            break;
        }
        default:
            // Closes whatever has the keyboard (a box, else the main window), or the main
            // window itself.
            if (FChoices.Percent(50)) {
                Note("close the keyboard window");
                FDesk.PostClose(0, at);
            } else {
                Note("close the main window");
                FDesk.PostClose(FDesk.MainWindow(), at);
            }
            break;
        }
    }

    void EndScript() {
        if (FScriptEndedAt < 0)
            FScriptEndedAt = FDesk.NowMs();
        if (FFinalClosePosted)
            return; // the close was delivered and the program must end by itself
        // Before the main window exists only the name prompt can be closed.
        if (FDesk.MainWindow() == 0) {
            FDesk.PostClose(0);
            Note("end of script: close the prompt");
            return;
        }
        FFinalClosePosted = true;
        FDesk.PostClose(FDesk.MainWindow());
        Note("end of script: close the main window");
    }

    // The answer to a box that is being shown: some keys it must ignore, maybe a name, then
    // an answer that closes it.
    TBoxAnswer AnswerFor(TWindowRole role) {
        ++FStats.Boxes;
        TBoxAnswer answer;
        answer.Role = role;
        TEvent close;
        close.Kind = TEventKind::Close;
        if (ScriptOver()) {
            answer.Input = {close};
            return answer;
        }
        std::uint32_t delayKind = FChoices.Below(10);
        answer.DelayMs = delayKind < 5   ? 0
                         : delayKind < 8 ? int(FChoices.Below(100))
                                         : int(FChoices.Between(100, 3000));
        if (FDesk.MainWindow() != 0 && FSettings.CloseAt == TCloseAt::Box && FChoices.Percent(25)) {
            Note("close the main window during a box");
            FDesk.PostClose(FDesk.MainWindow(),
                            FDesk.NowMs() + FChoices.Below(std::uint32_t(answer.DelayMs) + 2));
        }
        auto key = [&](TKey k, TShiftState shift = 0) {
            answer.Input.push_back(KeyEvent(TEventKind::KeyDown, k, shift));
            answer.Input.push_back(KeyEvent(TEventKind::KeyUp, k, shift));
        };
        for (std::uint32_t junk = FChoices.Percent(30) ? FChoices.Between(1, 3) : 0; junk > 0;
             --junk) {
            std::uint32_t kind = FChoices.Below(10);
            if (kind < 7) {
                key(RandomKey(FChoices), RandomShift(FChoices));
            } else if (kind < 9) {
                answer.Input.push_back(TextEvent(RandomName(FChoices)));
            } else {
                for (const TEvent& click : RandomClick(FChoices))
                    answer.Input.push_back(click);
            }
        }
        if (role == TWindowRole::InputBox) {
            switch (FChoices.Below(6)) {
            case 0: // the default as it stands
                break;
            case 1:
                answer.Input.push_back(TextEvent(RandomName(FChoices)));
                break;
            case 2:
                FDesk.SetClipboardText(RandomName(FChoices));
                key(VK_V, ssCtrl);
                break;
            case 3:
                key(VK_DELETE);
                break;
            case 4:
                key(VK_END);
                answer.Input.push_back(TextEvent(RandomName(FChoices)));
                key(VK_BACK);
                break;
            default:
                key(VK_A, ssCtrl);
                answer.Input.push_back(TextEvent(RandomName(FChoices)));
                break;
            }
        }
        // Yes, No, the focused button, the next one (OK after the field), the one after.
        switch (FChoices.Below(7)) {
        case 0:
            key(VK_Y);
            break;
        case 1:
            key(VK_N);
            break;
        case 2:
            key(VK_SPACE);
            break;
        case 3:
            key(VK_TAB);
            key(VK_SPACE);
            break;
        case 4:
            key(VK_TAB);
            key(VK_TAB);
            key(VK_SPACE);
            break;
        default:
            break;
        }
        // The last word always closes the box, whatever came before.
        switch (FChoices.Below(3)) {
        case 0:
            key(VK_RETURN);
            break;
        case 1:
            key(VK_ESCAPE);
            break;
        default:
            answer.Input.push_back(close);
            break;
        }
        return answer;
    }

    void BoxShown(TWindowRole role) {
        if (FDesk.AnswersLeft() == 0)
            FDesk.ExpectBox(AnswerFor(role));
    }

    // --- Watching the game ---

    void Violation(const std::string& what) {
        if (FViolations.size() < 20)
            FViolations.push_back("at " + std::to_string(FDesk.NowMs()) + " ms: " + what);
    }

    void CheckText(const char* what, const std::string& text) {
        if (!Utf8::IsValid(text))
            Violation(std::string(what) + " is not valid UTF-8");
        else if (Utf8::Length(text) > 255)
            Violation(std::string(what) + " has " + std::to_string(Utf8::Length(text)) +
                      " characters");
    }

    // What must hold after every handler, however deeply nested.
    void CheckAlways() {
        CheckText("the message line", Form1->Panel1->Caption());
        const std::string& indicator = Form1->Indicator->Caption();
        CheckText("the indicator", indicator);
        bool decimal = !indicator.empty() && indicator.size() <= 4 &&
                       std::all_of(indicator.begin(), indicator.end(),
                                   [](char c) { return c >= '0' && c <= '9'; });
        if (!indicator.empty() && (!decimal || std::stoi(indicator) > 2000))
            Violation("the indicator shows \"" + indicator + "\"");
        if (TicksLeft < 0 || TicksLeft > 2001)
            Violation("TicksLeft is " + std::to_string(TicksLeft));
        CheckText("the player's name", PlayerName.Str());
    }

    // What must hold whenever no handler runs: the state between events.
    void CheckBetweenEvents() {
        TForm1& f = *Form1;
        auto number = [](int value) { return std::to_string(value); };
        if (f.Timer1->Enabled() && f.DogTimer->Enabled())
            Violation("both timers run");
        if (f.Timer1->Interval() != 50)
            Violation("Timer1's interval is " + number(f.Timer1->Interval()));
        if (f.Timer1->Enabled() && TicksLeft <= 0 && !FApp->Terminated())
            Violation("the game runs with no ticks left");
        if (!f.Rook->Visible() || !f.Purdy->Visible() || f.DeadRook->Visible() ||
            f.HeadRook->Visible() || f.HeadPurdy->Visible())
            Violation("a wreck is left on the road or a car is missing");
        if (f.Rook->Left() <= 0 || f.Rook->Left() >= 400)
            Violation("the car stands at Left " + number(f.Rook->Left()));
        if (f.Rook->Top() > 224)
            Violation("the car is below the road at Top " + number(f.Rook->Top()));
        if (SpeedX != 0 && SpeedX != 3 && SpeedX != -3)
            Violation("SpeedX is " + number(SpeedX));
        if (ChaserActive ? f.Purdy->Left() < -60 || f.Purdy->Left() > 580 : f.Purdy->Left() != 580)
            Violation(std::string(ChaserActive ? "the chaser" : "the parked chaser") +
                      " is at Left " + number(f.Purdy->Left()));
        if (DogStep < 0 || DogStep > 50)
            Violation("DogStep is " + number(DogStep));
        bool dialogue = DogStep >= 1 && DogStep <= 49;
        if (f.DogTimer->Enabled() != dialogue)
            Violation(std::string("DogTimer is ") + (f.DogTimer->Enabled() ? "on" : "off") +
                      " at DogStep " + number(DogStep));
        if (!dialogue && (f.Biscuit->Left() != 525 || !f.Biscuit->Visible()))
            Violation("the dog is out of place at Left " + number(f.Biscuit->Left()));
        if (HighScore != -12000 && HighScore < LowScore)
            Violation("high score " + number(HighScore) + " below low score " + number(LowScore));
    }

    void AfterHandler() {
        CheckAlways();
        if (FDepth == 0 && FApp->ActiveModal() == nullptr)
            CheckBetweenEvents();
    }

    // Every handler of the game is wrapped, once the window exists, to watch it.
    void WrapHandlers() {
        if (FWrapped || !Form1 || !FApp || FApp->MainForm() != Form1)
            return;
        FWrapped = true;
        TForm1* form = Form1;
        form->Timer1->OnTimer = [this, form](TObject* sender) {
            if (++FTimerDepth > 1)
                Violation("Timer1Timer ran inside itself");
            ++FDepth;
            std::int16_t dogBefore = DogStep;
            bool bumped = BumpedChaser, aboard = DogAboard;
            std::int16_t score = Score;
            form->Timer1Timer(sender);
            if (AfterTick)
                AfterTick();
            --FDepth;
            --FTimerDepth;
            ++FStats.Ticks;
            JumpIfPlanned();
            if (DogStep == 1 && dogBefore != 1)
                ++FStats.DogApproaches;
            // The pass was scored in this tick: Scorebn showed the sum.
            if (!aboard && Form1->Panel1->Caption().find(" = ") != std::string::npos &&
                Score != score)
                ++(bumped ? FStats.Bounces : FStats.JumpsOver);
            AfterHandler();
        };
        form->DogTimer->OnTimer = [this, form](TObject* sender) {
            ++FDepth;
            form->DogTimerTimer(sender);
            --FDepth;
            if (DogStep == 50 && !form->DogTimer->Enabled())
                ++FStats.Dialogues;
            AfterHandler();
        };
        form->OnKeyDown = [this, form](TObject* sender, TKey& key, TShiftState shift) {
            ++FDepth;
            form->FormKeyDown(sender, key, shift);
            --FDepth;
            AfterHandler();
        };
        form->OnKeyUp = [this, form](TObject* sender, TKey& key, TShiftState shift) {
            ++FDepth;
            form->FormKeyUp(sender, key, shift);
            --FDepth;
            AfterHandler();
        };
    }

    // A player who sees the chaser coming may jump, early or late: once a pass starts, the
    // script says whether and at which gap between the cars.
    void JumpIfPlanned() {
        if (!ChaserActive) {
            FPassPlanned = false;
            return;
        }
        if (!FPassPlanned) {
            FPassPlanned = true;
            FJumpAtGap =
                FChoices.Percent(FSettings.JumpPercent) ? int(FChoices.Between(30, 250)) : -1;
        }
        int gap = Form1->Purdy->Left() - Form1->Rook->Left();
        if (FJumpAtGap >= 0 && gap <= FJumpAtGap && Form1->Rook->Top() > 222 &&
            Form1->Timer1->Enabled()) {
            std::int64_t now = FDesk.NowMs();
            FDesk.PostKeyDown(VK_SHIFT, now);
            FDesk.PostKeyUp(VK_SHIFT, now + FChoices.Below(100));
            Note("jump at a gap of " + std::to_string(gap));
            FJumpAtGap = -1;
        }
    }

    // A close of the main window has been taken from the queue: note where it came.
    void CloseDelivered() {
        if (!FWrapped)
            return;
        if (FApp->ActiveModal())
            ++FStats.ClosedInBox;
        else if (Form1->DogTimer->Enabled() && DogStep == 0)
            ++FStats.ClosedInApproach;
        else if (Form1->DogTimer->Enabled())
            ++FStats.ClosedInDialogue;
        else if (Form1->Timer1->Enabled())
            ++FStats.ClosedRunning;
        else
            ++FStats.ClosedPaused;
    }

    void SequenceStarted() {
        if (!FWrapped)
            return;
        // A head-on shows its box between its frames; it is counted by the box.
        if (Form1->DeadRook->Visible())
            ++FStats.DoomedLandings;
    }

    void CheckMainWindow() {
        TWindowId main = FDesk.MainWindow();
        if (main == 0 || !FDesk.Exists(main))
            return;
        if (FDesk.Caption(main) != "Vorns of Tarnvel")
            Violation("the window's caption is \"" + FDesk.Caption(main) + "\"");
        if (FDesk.Frame(main).Size() != TSize{521, 271})
            Violation("the window's frame is " + std::to_string(FDesk.Frame(main).Width()) +
                      " by " + std::to_string(FDesk.Frame(main).Height()));
    }

    void CheckBoxes() {
        for (const TShownBox& box : FDesk.Boxes()) {
            CheckText("a box's text", box.Text);
            if (box.Caption != "tarnvel" && box.Caption != "Tarnvel County Registrar")
                Violation("a box titled \"" + box.Caption + "\" said \"" + box.Text + "\"");
            if (box.Role == TWindowRole::QuestionBox)
                ++FStats.Rounds;
            if (box.Text.starts_with("You just destroyed"))
                ++FStats.HeadOns;
        }
        for (const std::string& failure : FDesk.Failures())
            Violation("box: " + failure);
    }

    TChoices& FChoices;
    TSettings FSettings;
    TScriptDesktop FDesk;
    TBiasedRandom FRng;
    TFontEngine& FFonts;
    TApplication* FApp = nullptr;
    bool FWrapped = false;
    bool FFinalClosePosted = false;
    std::int64_t FScriptEndedAt = -1;
    int FDepth = 0;
    int FTimerDepth = 0;
    bool FPassPlanned = false;
    int FJumpAtGap = -1;
    std::set<TKey> FHeld;
    std::vector<std::string> FViolations;
    std::deque<std::string> FTrace;
    TStats FStats;
};

inline void TScriptDesktop::ShowWindow(TWindowId window, int left, int top) {
    TWindowRole role = RoleOf(window);
    if (role != TWindowRole::Main && !IsVisible(window))
        FGame.BoxShown(role);
    THeadlessDesktop::ShowWindow(window, left, top);
}

inline bool TScriptDesktop::WaitEvent(TEvent& event, int timeoutMs) {
    FInSequence = false;
    FGame.Feed();
    bool got = THeadlessDesktop::WaitEvent(event, timeoutMs);
    if (got) {
        FEmptyPolls = 0;
        if (event.Kind == TEventKind::Close && event.Window == MainWindow())
            FGame.CloseDelivered();
    } else if (NowMs() == FLastPollAt) {
        if (++FEmptyPolls > SpinLimit)
            throw THeadlessStall{"the event loop spins without waiting"};
    } else {
        FEmptyPolls = 0;
    }
    FLastPollAt = NowMs();
    return got;
}

inline void TScriptDesktop::HoldFrame() {
    if (++FFrames > FrameLimit)
        throw THeadlessStall{"an animation does not end"};
    if (!FInSequence) {
        // A new sequence of frames inside one handler: a crash, a tow, a new car.
        FInSequence = true;
        FSequenceFrame = 0;
        bool close = FGame.FSettings.CloseAt == TCloseAt::Sequence && FGame.FChoices.Percent(30);
        FCloseAtFrame = close ? int(FGame.FChoices.Below(400)) : -1;
        FGame.SequenceStarted();
    }
    if (FSequenceFrame++ == FCloseAtFrame) {
        ++FGame.FStats.ClosedInSequence;
        FGame.Note("close during a sequence");
        PostClose(MainWindow());
    }
    THeadlessDesktop::HoldFrame();
}

// A soak game's settings from its seed: most games play on for minutes of virtual time and
// run out of ticks, the others are closed somewhere on the way; a few are paced like the real
// screen.
inline TSettings RandomSettings(TChoices& choices) {
    TSettings settings;
    settings.TimeOfDayMs = choices.Below(86400000);
    settings.FrameHoldMs = choices.Percent(10) ? 16 : 0;
    settings.ScriptMs = choices.Between(100000, 400000);
    if (choices.Percent(40)) {
        static const TCloseAt places[] = {TCloseAt::ScriptEnd, TCloseAt::AnyStep, TCloseAt::Box,
                                          TCloseAt::Sequence, TCloseAt::DogEpisode};
        settings.CloseAt = choices.OneOf(places);
        if (settings.CloseAt == TCloseAt::ScriptEnd)
            settings.ScriptMs = choices.Below(120000);
    }
    settings.RngMix = choices.Below(0xFFFFFFFFu);
    static const std::uint32_t dog[] = {0, 0, 20, 60, 200};
    static const std::uint32_t doom[] = {0, 0, 0, 5, 20};
    settings.DogPer100k = settings.CloseAt == TCloseAt::DogEpisode ? 200 : choices.OneOf(dog);
    settings.DoomPercent = choices.OneOf(doom);
    static const std::uint32_t jump[] = {0, 30, 60, 90};
    settings.JumpPercent = choices.OneOf(jump);
    return settings;
}

// A fuzzer input's settings from its first bytes; its script ends where its bytes do, or at
// five minutes of virtual time.
inline TSettings InputSettings(TChoices& choices) {
    TSettings settings;
    settings.TimeOfDayMs = choices.Below(86400000);
    settings.FrameHoldMs = choices.Below(8) == 0 ? 16 : 0;
    settings.ScriptMs = 300000;
    static const TCloseAt places[] = {TCloseAt::ScriptEnd, TCloseAt::AnyStep, TCloseAt::Box,
                                      TCloseAt::Sequence, TCloseAt::DogEpisode};
    settings.CloseAt = choices.OneOf(places);
    settings.RngMix = choices.Below(0xFFFFFFFFu);
    static const std::uint32_t dog[] = {0, 20, 200, 2000};
    static const std::uint32_t doom[] = {0, 5, 20, 50};
    settings.DogPer100k = choices.OneOf(dog);
    settings.DoomPercent = choices.OneOf(doom);
    static const std::uint32_t jump[] = {0, 30, 60, 90};
    settings.JumpPercent = choices.OneOf(jump);
    return settings;
}

// Plays one fuzzer input; the report of what went wrong, empty when nothing did.
inline std::string PlayInput(const std::uint8_t* data, std::size_t size, TFontEngine& fonts,
                             TStats* stats = nullptr) {
    TByteChoices choices(data, size);
    TSettings settings = InputSettings(choices);
    TScriptedGame play(choices, fonts, settings);
    int code = play.Play();
    if (stats)
        *stats = play.Stats();
    if (code == 0 && play.Violations().empty())
        return "";
    std::string report = "exit code " + std::to_string(code) + "\n";
    for (const std::string& v : play.Violations())
        report += "  " + v + "\n";
    return report + "last steps:\n" + play.Trace();
}

} // namespace Script
