/*
 * Plays the meeting with the dog as a scene that suspends the game. DogApproach, called from
 * inside a game tick, stops Timer1 and handles events itself until the dog is near the car.
 * DogTimerTimer serves both halves: while DogStep is 0 it slides the dog closer, and afterwards it
 * counts DogStep up to 50 as the clock of the dialogue. The last step hands control back to
 * Timer1.
 */
#include "Vorns.h"

#include "ui/forms/Application.h"

void TForm1::DogApproach() {
    Timer1->SetEnabled(false);
    DogTimer->SetInterval(55);
    DogTimer->SetEnabled(true);
    Panel1->SetCaption(PlayerName + ",look up ahead!");
    do {
        // The midpoint between the car and 520: with the car at 72 it is 72 + 448 / 2 = 296.
        std::int16_t M = std::int16_t(Rook->Left() + (520 - Rook->Left()) / 2);
        if (Biscuit->Left() < M)
            Panel1->SetCaption("What IS that?");
        // Between passes the loop sleeps until the next event or timer tick, instead of
        // asking again at once: the dog moves only on DogTimer's ticks, so the player sees
        // the same, and the processor stays idle.
        Application->WaitMessage();
        // This delivers the DogTimer ticks that move the dog, without which the loop would not
        // end. From 525, with the car at 72, he needs 34 ticks to get below 192.
        Application->ProcessMessages();
    } while (Biscuit->Left() >= Rook->Left() + 120);
    Panel1->SetCaption("It's Biscuit!");
    DogTimer->SetInterval(600);
    // Leaving 0 switches DogTimerTimer from the approach to the dialogue.
    DogStep = std::int16_t(DogStep + 1);
}

void TForm1::DogTimerTimer(TObject*) {
    if (DogStep == 0) {
        Biscuit->SetLeft(std::int16_t(Biscuit->Left() - 10));
        JiggleRook();
        return;
    }
    // Counting comes before the switch, so the first tick of the dialogue is step 2 and the
    // caption of step 4 appears on the third, 1.8 seconds in.
    DogStep = std::int16_t(DogStep + 1);
    switch (DogStep) {
    case 4:
        Panel1->SetCaption("Purdy's ol' dog?!  You sure, Abner?");
        break;
    case 8:
        Panel1->SetCaption("That's the one!");
        break;
    case 11:
        Panel1->SetCaption("Looks like he got hit pretty bad.");
        break;
    case 17:
        Panel1->SetCaption("That's for sure.  He's long gone.");
        break;
    case 22:
        Panel1->SetCaption("Poor ol' dog.");
        break;
    case 26:
        Panel1->SetCaption("Poor PURDY.");
        break;
    case 30:
        Panel1->SetCaption("You think we should tell him?");
        break;
    case 36:
        Panel1->SetCaption("Yeah.  You get him on the CB.  I'll put Biscuit in the trunk.");
        break;
    case 40:
        // The dog is hidden before he is moved back to his starting place, so the jump is not
        // seen.
        Biscuit->Hide();
        break;
    case 41:
        Biscuit->SetLeft(525);
        break;
    case 42:
        Biscuit->Show();
        break;
    case 44:
        Panel1->SetCaption("Alright, cousin.  Let's go!");
        break;
    case 49:
        Panel1->SetCaption("");
        break;
    case 50:
        DogTimer->SetEnabled(false);
        Timer1->SetEnabled(true);
        DogAboard = true;
        break;
    default:
        break;
    }
}
