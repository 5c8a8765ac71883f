/*
 * Works out the cars' situation from where their sprites stand at the moment of the call, so an
 * answer holds only until the next move.
 */
#include "Vorns.h"

bool TForm1::RookOnTheRoad() const {
    return Rook->Top() >= RoadTopRaised;
}

bool TForm1::RookClearAbove() const {
    return Rook->Top() + Clearance < Purdy->Top();
}

bool TForm1::CarsAlongside() const {
    // With our car at 72, the chaser is alongside from 15 to 129.
    return Rook->Left() - AlongsideReach < Purdy->Left() &&
           Purdy->Left() < Rook->Left() + AlongsideReach;
}

void TForm1::JiggleRook() {
    if (Rook->Top() == RoadTop)
        Rook->SetTop(RoadTopRaised);
    else if (Rook->Top() == RoadTopRaised)
        Rook->SetTop(RoadTop);
}
