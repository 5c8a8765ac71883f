/*
 * Sanitizes before cutting, because a replaced byte counts as one character; joining goes through
 * the same constructor, so its result is bounded too.
 */
#include "ui/runtime/ShortString.h"

#include "ui/runtime/Utf8.h"

TShortString::TShortString(std::string_view text) {
    if (Utf8::IsValid(text))
        FText = Utf8::Left(text, MaxLength);
    else
        FText = Utf8::Left(Utf8::Sanitize(text), MaxLength);
}

std::size_t TShortString::Length() const {
    return Utf8::Length(FText);
}

TShortString operator+(const TShortString& a, const TShortString& b) {
    return TShortString(a.FText + b.FText);
}
