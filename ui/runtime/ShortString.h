#pragma once

#include <string>
#include <string_view>

// A text of at most 255 characters. Every way of making one (from a longer text, or by
// joining) keeps the first 255 characters; invalid UTF-8 is replaced so that captions made
// from it are always well formed.
class TShortString {
public:
    static constexpr std::size_t MaxLength = 255;

    TShortString() = default;
    TShortString(const char* text) : TShortString(std::string_view(text)) {}
    TShortString(std::string_view text);
    TShortString(const std::string& text) : TShortString(std::string_view(text)) {}

    const std::string& Str() const { return FText; }
    operator const std::string&() const { return FText; }
    bool Empty() const { return FText.empty(); }
    std::size_t Length() const; // in characters

    friend TShortString operator+(const TShortString& a, const TShortString& b);
    friend bool operator==(const TShortString& a, const TShortString& b) = default;
    friend bool operator==(const TShortString& a, const char* b) { return a.FText == b; }

private:
    std::string FText;
};
