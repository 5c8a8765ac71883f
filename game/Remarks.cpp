/*
 * Maps a drawn number to the fixed line shown when the chaser leaves, appears, is bumped or is
 * jumped over. Each function is a plain switch that keeps no state. The default branch takes
 * whatever the cases leave over, so a caller's draw range and the cases here must change together.
 */
#include "Remarks.h"

TShortString LeavingRemark(std::int16_t value) {
    switch (value) {
    case 0:
        return "I'd sure hate being stuck in a car with a dead dog.";
    case 1:
        return "Well, hope he's grateful.";
    case 2:
        return "Nice to do a kind turn to Purdy once in a while...";
    default:
        return "Hope he doesn't crash and lose Biscuit in a lake or somethin'.";
    }
}

// The name is spliced into the lines for draws 2 and 4 only. The caller draws with Random(8), so
// default stands for 7.
TShortString StartingRemark(std::int16_t value, const TShortString& name) {
    switch (value) {
    case 0:
        return "Looks like Purdy's tryin' to cut us off!";
    case 1:
        return "Quick, Abner, call Uncle Amos on the CB!";
    case 2:
        return "Look out, " + name + ", here comes another one!";
    case 3:
        return "We'll have to cut him off by taking another shortcut!";
    case 4:
        return "We've got trouble up ahead, " + name + "... Never mind, it's just Purdy.";
    case 5:
        return "Here comes Virgil!";
    case 6:
        return "Wonder where he's goin'...";
    default:
        return "He's headed straight for the farm!";
    }
}

TShortString BounceRemark(std::int16_t value, const TShortString& name) {
    switch (value) {
    case 0:
        return "I'm glad the Comet has this here roll cage!";
    case 1:
        return "And we just had some undercarriage work done on the Comet.";
    case 2:
        return "Whoops!  Sorry about that, Purdy.";
    case 3:
        return "Watch your driving, " + name + "!";
    case 4:
        return "Good thing this car is often driven by stunt doubles!";
    case 5:
        return "What a horrendous crash!";
    default:
        return "Sorry we \"scuffed your vehicle\", Purdy!";
    }
}

TShortString JumpOverRemark(std::int16_t value) {
    switch (value) {
    case 0:
        return "Whooopee!!";
    case 1:
        return "Sorry, Purdy, we're on our way to foil a heist!";
    case 2:
        return "Ha ha!";
    case 3:
        return "Look out below!";
    // The draw runs from 0 to 5, so both 4 and 5 land here: this line comes up 2 times in 6, the
    // others once in 6.
    default:
        return "Da da daa daa dadadada daa daa daaa daa!";
    }
}
