#pragma once

// The game's pictures as XPM arrays, compiled into the program. Each function returns the
// array that TBitmap::FromXpm decodes; the arrays live for the whole run.

const char* const* RookPicture();
const char* const* PurdyPicture();
const char* const* DeadRookPicture();
const char* const* SparkPicture();
const char* const* HeadRookPicture();
const char* const* HeadPurdyPicture();
const char* const* BiscuitPicture();
const char* const* MainIconPicture();
