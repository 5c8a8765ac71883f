#pragma once

#include "ui/desktop/Desktop.h"
#include "ui/desktop/Event.h"
#include "ui/forms/KeyRepeater.h"
#include "ui/text/FontEngine.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <vector>

class TForm;
class TTimer;

// The application object: the title, the main form, the timers and the one event loop that
// every nested loop (modal boxes, ProcessMessages) shares. The loop gives window-system events
// first, then due timers, then repaints, and otherwise waits, without spinning, for the next
// event or the next due timer.
class TApplication {
public:
    TApplication(TDesktop& desktop, TFontEngine& fonts);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const std::string& Title() const { return FTitle; }
    // The program's title, which the desktop shows for the running program.
    void SetTitle(const std::string& title);
    // The program's executable; boxes are titled with its file name (empty until it is set).
    void SetExeName(const std::string& path);
    const std::string& ExeFileName() const { return FExeFileName; }

    // Creates a form: the reference is set as soon as the instance exists, before its
    // components are made; then its OnCreate runs (an error there is reported and the form
    // is still created). The first form made becomes the main form.
    template <class T> void CreateForm(T*& reference) {
        void* storage = ::operator new(sizeof(T));
        reference = static_cast<T*>(storage);
        try {
            new (storage) T();
        } catch (...) {
            reference = nullptr;
            ::operator delete(storage);
            throw;
        }
        AdoptForm(reference);
    }
    TForm* MainForm() const { return FMainForm; }

    // Shows the main form and dispatches events until the quit request is taken up; returns
    // the program's exit code.
    int Run();
    // Handles everything pending, due timers included, and returns when nothing is left.
    void ProcessMessages();
    // One pass of the loop: handles one event or due timer, or repaints and waits at most
    // maxWaitMs (-1: until something happens) for the next.
    void HandleMessage(int maxWaitMs = -1);
    // Waits until an event or a due timer is pending, without handling it.
    void WaitMessage(int maxWaitMs = -1);

    // The quit request: returns at once; every loop ends when it takes it up.
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }

    // Reports an error that escaped an event handler through OnException, or on standard
    // error while none is set. The dialogs set it to show the error in a box
    // (ReportErrorsInBoxes), which the event loop itself knows nothing of.
    void ShowException(const std::exception& error);
    std::function<void(const std::exception& error)> OnException;

    TDesktop& Desktop() const { return FDesktop; }
    TFontEngine& Fonts() const { return FFonts; }
    // The whole scale that the forms are drawn at on the display of a window (0: the screen's
    // main display): one for every window of the program, which the main window fits at.
    int WholeScaleFor(TWindowId window) const;
    // The screen in the forms' pixels at that scale.
    TSize ScreenSize() const;
    std::int64_t Now() const { return FDesktop.NowMs(); }

    // Used by forms and timers.
    void RegisterTimer(TTimer* timer);
    void UnregisterTimer(TTimer* timer);
    void RegisterForm(TForm* form);
    void UnregisterForm(TForm* form);
    void PushModal(TForm* form);
    void PopModal(TForm* form);
    TForm* ActiveModal() const { return FModalStack.empty() ? nullptr : FModalStack.back(); }
    void PaintPending();
    // Holds a step of an animation that the form has just presented (at presentedAt) until
    // the display has shown it. No event is dispatched meanwhile, and input waits in order
    // for the loop, but the window system is answered: what it lost is painted again, and a
    // close or the system's quit request is obeyed at once, which ends the hold.
    void HoldFrame(TForm& form, std::int64_t presentedAt);
    // A window was hidden from this area of the screen: the windows below it paint it again.
    void Uncovered(const TForm* hidden, const TRect& screenArea);

private:
    void AdoptForm(TForm* form);
    bool ProcessOne();
    // Takes the next event, waiting until the deadline on the desktop's clock (-1: for ever).
    bool WaitEventUntil(TEvent& event, std::int64_t deadline);
    void TakeUpDuringHold(const TForm& holding, TEvent& event);
    bool FireDueTimer();
    void Dispatch(const TEvent& event);
    TForm* FindForm(TWindowId window) const;
    TForm* KeyboardForm(TForm* named) const;
    int MillisecondsToNextTimer() const;

    TDesktop& FDesktop;
    TFontEngine& FFonts;
    std::string FTitle;
    std::string FExeFileName;
    TForm* FMainForm = nullptr;
    std::vector<TForm*> FOwnedForms;
    std::vector<TForm*> FForms;
    std::vector<TTimer*> FTimers;
    std::vector<TForm*> FModalStack;
    std::deque<TEvent> FPending;
    TKeyRepeater FKeyRepeater;
    bool FTerminated = false;
};

// The one application object, as the class library's components expect it.
extern TApplication* Application;
