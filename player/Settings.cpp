/*
 * Draws one game's settings from a stream of choices, so the same choices give the same game
 * again. Both functions take their draws in a fixed order, and moving a line changes what an old
 * seed or input means.
 */
#include "player/Settings.h"

namespace Script {

namespace {

const TCloseAt ClosePlaces[] = {TCloseAt::ScriptEnd, TCloseAt::AnyStep, TCloseAt::Box,
                                TCloseAt::Sequence, TCloseAt::DogEpisode};
const std::uint32_t JumpPercents[] = {0, 30, 60, 90};

} // namespace

TSettings RandomSettings(TChoices& choices) {
    TSettings settings;
    settings.TimeOfDayMs = choices.Below(86400000);
    settings.FrameHoldMs = choices.Percent(10) ? 16 : 0;
    settings.ScriptMs = choices.Between(100000, 400000);
    if (choices.Percent(40)) {
        // The script's end is among the five places, so this draw can still pick it; the script is
        // then redrawn below 120000 ms in place of the 100000 or more above.
        settings.CloseAt = choices.OneOf(ClosePlaces);
        if (settings.CloseAt == TCloseAt::ScriptEnd)
            settings.ScriptMs = choices.Below(120000);
    }
    settings.RngMix = choices.Below(0xFFFFFFFFu);
    static const std::uint32_t dog[] = {0, 0, 20, 60, 200};
    static const std::uint32_t doom[] = {0, 0, 0, 5, 20};
    // A game to be closed in the dog episode needs a dog, which a zero from the table would rule
    // out. No draw is made then, so the later ones move up.
    settings.DogPer100k = settings.CloseAt == TCloseAt::DogEpisode ? 200 : choices.OneOf(dog);
    settings.DoomPercent = choices.OneOf(doom);
    settings.JumpPercent = choices.OneOf(JumpPercents);
    return settings;
}

TSettings InputSettings(TChoices& choices) {
    TSettings settings;
    settings.TimeOfDayMs = choices.Below(86400000);
    settings.FrameHoldMs = choices.Below(8) == 0 ? 16 : 0;
    settings.ScriptMs = 300000;
    settings.CloseAt = choices.OneOf(ClosePlaces);
    settings.RngMix = choices.Below(0xFFFFFFFFu);
    static const std::uint32_t dog[] = {0, 20, 200, 2000};
    static const std::uint32_t doom[] = {0, 5, 20, 50};
    settings.DogPer100k = choices.OneOf(dog);
    settings.DoomPercent = choices.OneOf(doom);
    settings.JumpPercent = choices.OneOf(JumpPercents);
    return settings;
}

} // namespace Script
