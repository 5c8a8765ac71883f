#pragma once

#include <string>
#include <string_view>

// Windows' wide strings are UTF-16; the class library's text is UTF-8. A malformed sequence
// either way becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
