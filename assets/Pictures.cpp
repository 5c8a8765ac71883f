/*
 * The included XPM files are C source that defines the picture arrays. Each function hands out a
 * pointer to one of them, uncopied, so callers must not free it and need no XPM include.
 */
#include "Pictures.h"

#include "Biscuit.xpm"
#include "DeadRook.xpm"
#include "HeadPurdy.xpm"
#include "HeadRook.xpm"
#include "MAINICON.xpm"
#include "Purdy.xpm"
#include "Rook.xpm"
#include "Spark.xpm"

const char* const* RookPicture() {
    return rook_xpm;
}
const char* const* PurdyPicture() {
    return purdy_xpm;
}
const char* const* DeadRookPicture() {
    return deadrook_xpm;
}
const char* const* SparkPicture() {
    return spark_xpm;
}
const char* const* HeadRookPicture() {
    return headrook_xpm;
}
const char* const* HeadPurdyPicture() {
    return headpurdy_xpm;
}
const char* const* BiscuitPicture() {
    return biscuit_xpm;
}
const char* const* MainIconPicture() {
    return mainicon_xpm;
}
