/*
 * Turns keys into speeds and pauses, while the movement itself is left to the game tick. Key
 * presses set SpeedX and SpeedY, which MoveSideways and FallOrLand apply on later ticks.
 */
#include "Vorns.h"

#include "ui/runtime/RunTime.h"

void TForm1::FormKeyDown(TObject*, TKey& Key, TShiftState) {
    if (Timer1->Enabled()) {
        if (Key == VK_SHIFT && RookOnTheRoad()) {
            Score = std::int16_t(Score + 1);
            // One jump in 50 is doomed and wrecks the car on landing. The speed loses 1 each tick,
            // so a rise from -12 covers 12 + 11 + ... + 1 = 78 pixels, and one from -20 covers
            // 210.
            if (Random(50) == 10) {
                DoomedJump = true;
                SpeedY = -20;
            } else {
                SpeedY = -12;
            }
            Panel1->SetCaption("YEEEE-HAH!!!");
        }
        // Steering is blocked only while the cars overlap with ours low against the chaser.
        if (!Alongside || RookClearAbove()) {
            if (Key == VK_K && Rook->Left() > LeftBound)
                SpeedX = -3;
            if (Key == VK_L && Rook->Left() < RightBound)
                SpeedX = 3;
        }
    }
    if (Key == VK_S)
        Panel1->SetCaption("Score: " + IntToStr(Score));
    if (Key == VK_ESCAPE) {
        // Escape pauses a running game and starts or resumes a stopped one, but not during the
        // dog's scene, which restarts Timer1 itself.
        if (Timer1->Enabled()) {
            Timer1->SetEnabled(false);
            Panel1->SetCaption("It seems " + PlayerName +
                               " and Abner Vorn are in a bit of trouble...");
        } else if (!DogTimer->Enabled()) {
            Timer1->SetEnabled(true);
            Panel1->SetCaption("");
        }
    }
}

void TForm1::FormKeyUp(TObject*, TKey& Key, TShiftState) {
    if (Key == VK_K || Key == VK_L)
        SpeedX = 0;
}
