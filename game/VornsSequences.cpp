/*
 * Awards bonuses and plays the crash scenes. HeadOn bounces the two wrecks apart and passes on to
 * Thingy, which clears the road, tows the wreck away and brings in a new car; a doomed landing
 * goes straight to Thingy. The scenes run to their end inside one call, so each step repaints its
 * sprite itself, and Timer1 stays off until Thingy restarts it.
 */
#include "Vorns.h"

#include "ui/dialogs/MessageBox.h"
#include "ui/runtime/RunTime.h"

void TForm1::Scorebn(std::int16_t Bonus) {
    // The sum is shown before Score changes: 20 with a bonus of 10 reads "30 = 20 + 10".
    Panel1->SetCaption(IntToStr(std::int16_t(Score + Bonus)) + " = " + IntToStr(Score) + " + " +
                       IntToStr(Bonus));
    Score = std::int16_t(Score + Bonus);
}

void TForm1::HeadOn() {
    Timer1->SetEnabled(false);
    Panel1->SetCaption("****CRASH!!!****");
    Score = std::int16_t(Score - 10);
    HeadRook->SetLeft(Rook->Left());
    HeadRook->Show();
    Rook->Hide();
    HeadPurdy->SetLeft(Purdy->Left());
    HeadPurdy->Show();
    Purdy->Hide();
    // The wrecks bounce apart, slowing from 9 pixels a step to 1.
    for (std::int16_t i = 1; i <= 9; ++i) {
        // The steps add up to 9 + 8 + ... + 1 = 45 pixels for each wreck.
        HeadRook->SetLeft(std::int16_t(HeadRook->Left() - (10 - i)));
        HeadRook->Repaint();
        HeadPurdy->SetLeft(std::int16_t(HeadPurdy->Left() + (10 - i)));
        HeadPurdy->Repaint();
    }
    // Thingy places the wreck at Rook's Left, so without this the tow would start from the point
    // of impact instead of where the bounce ended.
    Rook->SetLeft(HeadRook->Left());
    Panel1->SetCaption("That was a nasty head-on collision, " + PlayerName +
                       ".  You'd better call Hollis.");
    TMessageBox::Execute("You just destroyed yet another '69 Orlick Vantrel just to do a cool "
                         "stunt.  I hope you're happy.");
    Thingy(HeadRook);
}

void TForm1::Thingy(TImage* Wreck) {
    Timer1->SetEnabled(false);
    Wreck->SetLeft(Rook->Left());
    Wreck->Show();
    Rook->Hide();
    Panel1->SetCaption("Darn it, Abner, we destroyed another Vantrel.");
    // The chaser drives off the left edge first. After a head-on crash his sprite is hidden and
    // this passes unseen.
    if (ChaserActive) {
        do {
            Purdy->SetLeft(std::int16_t(Purdy->Left() - 10));
            Purdy->Repaint();
        } while (Purdy->Left() >= LeftmostOnTheRoad);
    }
    HeadPurdy->Hide();
    // Parking him here keeps SeeTheChaserOff from finding him past the left edge, so a chase that
    // ends in a wreck earns no bonus.
    Purdy->SetLeft(ChaserWaitingLeft);
    Purdy->Show();
    ChaserActive = false;
    // Left set, this would wreck the new car on its next landing.
    DoomedJump = false;
    // The tow: one pixel a step until the wreck is wholly off the left edge.
    do {
        Wreck->SetLeft(std::int16_t(Wreck->Left() - 1));
        Wreck->Repaint();
    } while (Wreck->Left() >= LeftmostOnTheRoad);
    Panel1->SetCaption("Out with the old, in with the new...");
    Rook->SetLeft(-440);
    Rook->Show();
    Wreck->Hide();
    // The new car drives in and brakes: 35 pixels, then 34, ... down to 1.
    for (std::int16_t k = 35; k >= 1; --k) {
        // The steps add up to 630, so the car stops at -440 + 630 = 190.
        Rook->SetLeft(std::int16_t(Rook->Left() + k));
        Rook->Repaint();
    }
    Timer1->SetEnabled(true);
    Panel1->SetCaption("And here we go again!");
}
