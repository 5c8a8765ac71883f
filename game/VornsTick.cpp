#include "Vorns.h"

#include "Remarks.h"
#include "ui/runtime/RunTime.h"

void TForm1::Timer1Timer(TObject* Sender) {
    MoveSideways();
    // After TheEnd the rest of the tick runs on whatever state it left.
    CountDown(Sender);
    bool wasAlongside = Alongside;
    // A spark placed last tick stays in view until now.
    Spark->SetLeft(-7);
    MoveChaserOrMeetTheDog();
    SeeTheChaserOff();
    JiggleRook();
    FallOrLand();
    JiggleChaser();
    MayStartAChase();
    Alongside = CarsAlongside();
    // The bounce comes on every overlapping tick low against the chaser, the meeting on the
    // first tick of an overlap only.
    if (Alongside && wasAlongside && !RookClearAbove())
        BounceOffTheChaser();
    if (Alongside && !wasAlongside)
        MeetTheChaser();
    WarnOfTheChaserAhead();
}

// A move that would reach or pass a bound is refused, not brought up to the bound.
void TForm1::MoveSideways() {
    if (SpeedX != 0) {
        std::int16_t newLeft = std::int16_t(Rook->Left() + SpeedX);
        if (newLeft > LeftBound && newLeft < RightBound)
            Rook->SetLeft(newLeft);
    }
}

void TForm1::CountDown(TObject* Sender) {
    TicksLeft = std::int16_t(TicksLeft - 1);
    Indicator->SetCaption(IntToStr(TicksLeft));
    if (TicksLeft == 0)
        TheEnd(Sender);
}

void TForm1::MoveChaserOrMeetTheDog() {
    if (ChaserActive)
        Purdy->SetLeft(std::int16_t(Purdy->Left() - 10));
    else if (RookOnTheRoad() && DogStep == 0 && Random(20000) == 8)
        DogApproach();
}

void TForm1::SeeTheChaserOff() {
    if (Purdy->Left() < LeftmostOnTheRoad) {
        ChaserActive = false;
        Purdy->SetLeft(ChaserWaitingLeft);
        if (DogAboard) {
            DogAboard = false;
            Panel1->SetCaption(LeavingRemark(Random(4)));
        } else {
            Scorebn(BumpedChaser ? -5 : 10);
        }
        BumpedChaser = false;
    }
}

void TForm1::FallOrLand() {
    if (Rook->Top() < RoadTopRaised)
        SpeedY = std::int16_t(SpeedY + 1);
    if (SpeedY != 0) {
        std::int16_t target = std::int16_t(Rook->Top() + SpeedY);
        if (target < RoadTopRaised) {
            Rook->SetTop(target);
        } else {
            Rook->SetTop(RoadTopRaised);
            if (Panel1->Caption() == "YEEEE-HAH!!!")
                Panel1->SetCaption("");
            SpeedY = 0;
            if (DoomedJump)
                Thingy(DeadRook);
        }
    }
}

// The chaser jiggles whether a chase is on or not.
void TForm1::JiggleChaser() {
    if (Purdy->Top() == RoadTop)
        Purdy->SetTop(RoadTopRaised);
    else
        Purdy->SetTop(RoadTop);
}

// The draw is made on every tick, also while a chase is on.
void TForm1::MayStartAChase() {
    if (Random(100) == 4 && !ChaserActive) {
        ChaserActive = true;
        Panel1->SetCaption(DogAboard ? TShortString("Here he comes now! ")
                                     : StartingRemark(Random(8), PlayerName));
    }
}

void TForm1::BounceOffTheChaser() {
    BumpedChaser = true;
    Spark->SetLeft(std::int16_t((Rook->Left() + 60 + Purdy->Left()) / 2));
    SpeedY = std::int16_t(-SpeedY);
    Panel1->SetCaption(DogAboard ? TShortString("Catch, Purdy!")
                                 : BounceRemark(Random(7), PlayerName));
}

void TForm1::MeetTheChaser() {
    if (RookClearAbove())
        Panel1->SetCaption(DogAboard ? TShortString("Here! Catch Biscuit!")
                                     : JumpOverRemark(Random(6)));
    else if (DogAboard)
        Panel1->SetCaption("Here's Biscuit!");
    else
        HeadOn();
}

// The chaser is just ahead of a car on the road; with the dog aboard nobody minds.
void TForm1::WarnOfTheChaserAhead() {
    if (Rook->Left() + 60 < Purdy->Left() && Purdy->Left() < Rook->Left() + 130 &&
        RookOnTheRoad() && !DogAboard)
        Panel1->SetCaption(PlayerName + ", WATCH OUT!!");
}
