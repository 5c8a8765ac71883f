/*
 * Ends a game once CountDown reaches zero: it measures Score against both records, tells the
 * player the result, and then either readies another game or quits. The game timer is stopped
 * first, so no tick runs while the boxes are open.
 */
#include "Vorns.h"

#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/QuestionBox.h"
#include "ui/forms/Application.h"
#include "ui/runtime/RunTime.h"

void TForm1::TheEnd(TObject* Sender) {
    Timer1->SetEnabled(false);
    bool verdictGiven = false;
    // The first finished game sets both records to Score, so neither of the strict comparisons
    // below can hold as well.
    if (HighScore == -12000) {
        HighScore = Score;
        LowScore = Score;
        verdictGiven = true;
        TMessageBox::Execute(TShortString("You scored ") + IntToStr(Score) +
                             ".  Not bad for a first score, I suppose.");
    }
    if (Score > HighScore) {
        // The message is built before HighScore changes, because it quotes the old record.
        TMessageBox::Execute("Congratulations, Cousin " + PlayerName + "!  You scored " +
                             IntToStr(Score) + ", which is better than your old high score of " +
                             IntToStr(HighScore) + ".");
        HighScore = Score;
        verdictGiven = true;
    }
    if (Score < LowScore) {
        TMessageBox::Execute("Terrible work!  " + PlayerName + ", you did so bad that you scored " +
                             IntToStr(Score) + ", which is worse than your old low score of " +
                             IntToStr(LowScore) + ".");
        LowScore = Score;
        verdictGiven = true;
    }
    // Reached when neither record moved, which includes a score equal to one of them.
    if (!verdictGiven)
        TMessageBox::Execute("Well, " + PlayerName + ", you scored " + IntToStr(Score) +
                             ".  That's not as good as your high score and not as bad " +
                             "as your low score.  But keep tryin'.");
    if (TQuestionBox::Ask("Play again?")) {
        // FormCreate leaves Timer1 stopped, so the new game waits for Escape.
        FormCreate(Sender);
        return;
    }
    TMessageBox::Execute("Just FYI, " + PlayerName + ", your highest score was " +
                         IntToStr(HighScore) + ", and your lowest score was " + IntToStr(LowScore) +
                         ".  Thank you for playing the Vorns of Tarnvel game.");
    Application->Terminate();
}
