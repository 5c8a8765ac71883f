/*
 * Walks UTF-8 text one sequence at a time, with SequenceLength as the single judge of what is well
 * formed. The other functions advance by its result; where it returns 0, Sanitize, OffsetOf and
 * Length step over one byte, so a malformed byte counts as one character and their loops still
 * end.
 */
#include "ui/runtime/Utf8.h"

namespace Utf8 {

std::size_t SequenceLength(std::string_view text) {
    if (text.empty())
        return 0;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length;
    // The range of the second byte, narrowed for some leads: E0 80 80 fails because 0x80 is below
    // 0xA0, and F4 90 fails because it would pass U+10FFFF.
    unsigned char minSecond = 0x80, maxSecond = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            minSecond = 0xA0; // overlong
        if (lead == 0xED)
            maxSecond = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            minSecond = 0x90;
        if (lead == 0xF4)
            maxSecond = 0x8F;
    } else {
        // Continuation bytes, C0, C1 and F5 upwards cannot start a sequence.
        return 0;
    }
    if (text.size() < length)
        return 0;
    if (byte(1) < minSecond || byte(1) > maxSecond)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    return length;
}

bool IsValid(std::string_view text) {
    while (!text.empty()) {
        std::size_t n = SequenceLength(text);
        if (n == 0)
            return false;
        text.remove_prefix(n);
    }
    return true;
}

std::string Sanitize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        std::size_t n = SequenceLength(text);
        if (n == 0) {
            // U+FFFD takes three bytes for the one replaced, so the result can outgrow the
            // reserve.
            out += "\xEF\xBF\xBD";
            n = 1;
        } else {
            out.append(text.substr(0, n));
        }
        text.remove_prefix(n);
    }
    return out;
}

std::size_t OffsetOf(std::string_view text, std::size_t index) {
    std::size_t offset = 0;
    while (index > 0 && offset < text.size()) {
        std::size_t n = SequenceLength(text.substr(offset));
        offset += n ? n : 1;
        --index;
    }
    return offset;
}

std::size_t Length(std::string_view text) {
    std::size_t count = 0, offset = 0;
    while (offset < text.size()) {
        std::size_t n = SequenceLength(text.substr(offset));
        offset += n ? n : 1;
        ++count;
    }
    return count;
}

std::string Left(std::string_view text, std::size_t count) {
    return std::string(text.substr(0, OffsetOf(text, count)));
}

} // namespace Utf8
