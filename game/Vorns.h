#pragma once

#include "ui/forms/Form.h"
#include "ui/forms/Image.h"
#include "ui/forms/Label.h"
#include "ui/forms/Panel.h"
#include "ui/forms/Timer.h"
#include "ui/runtime/ShortString.h"

#include <cstdint>

// The main window of the game and every handler of it. All game logic runs in these methods,
// on the state below, as the event loop delivers keys and timer ticks.
class TForm1 : public TForm {
public:
    TImage* Rook;
    TImage* Purdy;
    TTimer* Timer1;
    TPanel* Panel1;
    TImage* DeadRook;
    TImage* Spark;
    TImage* HeadRook;
    TImage* HeadPurdy;
    TLabel* Indicator;
    TImage* Biscuit;
    TTimer* DogTimer;

    TForm1();

    void FormKeyDown(TObject* Sender, TKey& Key, TShiftState Shift);
    void FormCreate(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Thingy(TImage* Wreck);
    void Scorebn(std::int16_t Bonus);
    void HeadOn();
    void TheEnd(TObject* Sender);
    void FormKeyUp(TObject* Sender, TKey& Key, TShiftState Shift);
    void DogTimerTimer(TObject* Sender);

private:
    // The dog's approach, run by the game tick when its trigger draws.
    void DogApproach();
};

// The game state, in its declared order. At program start all are zero, false or empty.
extern TForm1* Form1;
extern std::int16_t DogStep;
extern std::int16_t SpeedX;
extern std::int16_t SpeedY;
extern std::int16_t Score;
extern std::int16_t TicksLeft;
extern std::int16_t HighScore;
extern std::int16_t LowScore;
extern bool DogAboard;
extern bool ChaserActive;
extern bool DoomedJump;
extern bool Alongside;
extern bool BumpedChaser;
extern TShortString PlayerName;

// Puts the state back to how the program starts, for a program that runs the game again in
// the same process (the tests do).
void InitializeVorns();
