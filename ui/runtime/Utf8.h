#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 helpers: captions and names are UTF-8, and their lengths count characters (code
// points), never bytes.
namespace Utf8 {

bool IsValid(std::string_view text);
// Replaces every byte that does not start a well-formed sequence with U+FFFD.
std::string Sanitize(std::string_view text);
std::size_t Length(std::string_view text);
// Byte offset of the character with the given index (or the end of the text).
std::size_t OffsetOf(std::string_view text, std::size_t index);
// The first `count` characters; a sequence is never split.
std::string Left(std::string_view text, std::size_t count);
// Number of bytes of the well-formed sequence starting at text[0], or 0 if it is malformed.
std::size_t SequenceLength(std::string_view text);

} // namespace Utf8
