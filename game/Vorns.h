#pragma once

#include "ui/forms/Form.h"
#include "ui/forms/Image.h"
#include "ui/forms/Label.h"
#include "ui/forms/Panel.h"
#include "ui/forms/Timer.h"
#include "ui/runtime/ShortString.h"

#include <cstdint>

// The road, in pixels of the window's client area. A car on the road stands at RoadTop and
// jiggles up to RoadTopRaised and back on every tick; the player's car is on the road while its
// Top is at least RoadTopRaised, and in the air above it.
constexpr std::int16_t RoadTop = 224;
constexpr std::int16_t RoadTopRaised = 223;
// The sheriff's car waits beyond the right edge until a chase starts. A car, the sheriff's or a
// towed wreck, has left the road once its Left is below LeftmostOnTheRoad.
constexpr std::int16_t ChaserWaitingLeft = 580;
constexpr std::int16_t LeftmostOnTheRoad = -60;
// The cars are alongside while their Lefts differ by less than AlongsideReach.
constexpr std::int16_t AlongsideReach = 58;
// The player's car is clear above the sheriff's while its Top plus Clearance is above his Top.
constexpr std::int16_t Clearance = 18;
// The player's car moves sideways only to a Left strictly between these bounds.
constexpr std::int16_t LeftBound = 0;
constexpr std::int16_t RightBound = 400;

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
    // The road's terms, on the cars' places as they stand.
    bool RookOnTheRoad() const;
    bool RookClearAbove() const;
    bool CarsAlongside() const;
    // The player's car jiggles on the road; in the air it stays.
    void JiggleRook();

    // The game tick's steps, in the order it runs them.
    void MoveSideways();
    void CountDown(TObject* Sender);
    void MoveChaserOrMeetTheDog();
    void SeeTheChaserOff();
    void FallOrLand();
    void JiggleChaser();
    void MayStartAChase();
    void BounceOffTheChaser();
    void MeetTheChaser();
    void WarnOfTheChaserAhead();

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
