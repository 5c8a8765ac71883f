#include "Vorns.h"

#include "Remarks.h"
#include "ui/runtime/RunTime.h"

void TForm1::Timer1Timer(TObject* Sender) {
    // 1. Sideways move, refused (not brought up to the bound) outside 0 < Left < 400.
    if (SpeedX != 0) {
        std::int16_t newLeft = std::int16_t(Rook->Left() + SpeedX);
        if (newLeft > 0 && newLeft < 400)
            Rook->SetLeft(newLeft);
    }

    // 2. Countdown. After TheEnd the rest of the tick runs on whatever state it left.
    TicksLeft = std::int16_t(TicksLeft - 1);
    Indicator->SetCaption(IntToStr(TicksLeft));
    if (TicksLeft == 0)
        TheEnd(Sender);

    // 3.
    bool WasAlongside = Alongside;

    // 4. A spark placed last tick stays in view until now.
    Spark->SetLeft(-7);

    // 5. The chaser moves, or the dog may turn up.
    if (ChaserActive)
        Purdy->SetLeft(std::int16_t(Purdy->Left() - 10));
    else if (Rook->Top() > 222 && DogStep == 0 && Random(20000) == 8)
        DogApproach();

    // 6. The chaser leaves the road.
    if (Purdy->Left() < -60) {
        ChaserActive = false;
        Purdy->SetLeft(580);
        if (DogAboard) {
            DogAboard = false;
            Panel1->SetCaption(LeavingRemark(Random(4)));
        } else {
            Scorebn(BumpedChaser ? -5 : 10);
        }
        BumpedChaser = false;
    }

    // 7. Road jiggle of the player's car.
    if (Rook->Top() == 224)
        Rook->SetTop(223);
    else if (Rook->Top() == 223)
        Rook->SetTop(224);

    // 8. Gravity and landing.
    if (Rook->Top() < 223)
        SpeedY = std::int16_t(SpeedY + 1);
    if (SpeedY != 0) {
        std::int16_t target = std::int16_t(Rook->Top() + SpeedY);
        if (target < 223) {
            Rook->SetTop(target);
        } else {
            Rook->SetTop(223);
            if (Panel1->Caption() == "YEEEE-HAH!!!")
                Panel1->SetCaption("");
            SpeedY = 0;
            if (DoomedJump)
                Thingy(DeadRook);
        }
    }

    // 9. Road jiggle of the chaser, active or not.
    if (Purdy->Top() == 224)
        Purdy->SetTop(223);
    else
        Purdy->SetTop(224);

    // 10. A chaser may start; the draw is made on every tick.
    if (Random(100) == 4 && !ChaserActive) {
        ChaserActive = true;
        Panel1->SetCaption(DogAboard ? TShortString("Here he comes now! ")
                                     : StartingRemark(Random(8), PlayerName));
    }

    // 11. Overlap.
    Alongside = Rook->Left() - 58 < Purdy->Left() && Purdy->Left() < Rook->Left() + 58;

    // 12. Bounce off the chaser, on every overlapping tick low against it.
    if (Alongside && WasAlongside && Rook->Top() + 18 >= Purdy->Top()) {
        BumpedChaser = true;
        Spark->SetLeft(std::int16_t((Rook->Left() + 60 + Purdy->Left()) / 2));
        SpeedY = std::int16_t(-SpeedY);
        Panel1->SetCaption(DogAboard ? TShortString("Catch, Purdy!")
                                     : BounceRemark(Random(7), PlayerName));
    }

    // 13. The meeting, on the first tick of an overlap.
    if (Alongside && !WasAlongside) {
        if (Rook->Top() + 18 < Purdy->Top())
            Panel1->SetCaption(DogAboard ? TShortString("Here! Catch Biscuit!")
                                         : JumpOverRemark(Random(6)));
        else if (DogAboard)
            Panel1->SetCaption("Here's Biscuit!");
        else
            HeadOn();
    }

    // 14. Warning: the chaser is just ahead and we are on the road.
    if (Rook->Left() + 60 < Purdy->Left() && Purdy->Left() < Rook->Left() + 130 &&
        Rook->Top() > 222 && !DogAboard)
        Panel1->SetCaption(PlayerName + ", WATCH OUT!!");
}
