/*
 * Splits text at line breaks into paragraphs and fills each line greedily, measuring the whole
 * candidate line again for every word added.
 */
#include "ui/text/WordWrap.h"

#include "ui/runtime/Utf8.h"

namespace {

// Appends the lines of one paragraph (no line breaks inside).
void WrapParagraph(TFontEngine& fonts, TFontFace face, std::string_view text, int maxWidth,
                   std::vector<std::string>& lines) {
    std::string line;
    auto fits = [&](std::string_view candidate) {
        return fonts.TextWidth(face, candidate) <= maxWidth;
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t blank = text.find(' ', pos);
        std::size_t wordEnd = blank == std::string_view::npos ? text.size() : blank;
        std::string_view word = text.substr(pos, wordEnd - pos);
        // A blank is added only after a non-empty line, so blanks at the start of a line vanish,
        // while "a  b" keeps both of its blanks through the empty word between them.
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (fits(candidate)) {
            line = std::move(candidate);
        } else {
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
            // A word wider than the line is broken between characters.
            while (!word.empty() && !fits(word)) {
                // Starts at one character even if that is too wide, so each pass shortens the word
                // and the loop ends.
                std::size_t count = 1;
                std::size_t length = Utf8::Length(word);
                while (count < length && fits(word.substr(0, Utf8::OffsetOf(word, count + 1))))
                    ++count;
                std::size_t cut = Utf8::OffsetOf(word, count);
                lines.emplace_back(word.substr(0, cut));
                word.remove_prefix(cut);
            }
            // What is left of the word opens the next line, where following words may still join
            // it.
            line = std::string(word);
        }
        pos = wordEnd == text.size() ? wordEnd : wordEnd + 1;
    }
    // Runs for an empty paragraph too, so an empty line in the text stays an empty line.
    lines.push_back(line);
}

} // namespace

std::vector<std::string> WordWrap(TFontEngine& fonts, TFontFace face, std::string_view text,
                                  int maxWidth) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t brk = text.find('\n', start);
        std::string_view paragraph = text.substr(
            start, brk == std::string_view::npos ? std::string_view::npos : brk - start);
        // Drops the carriage return of a CR LF pair, which would otherwise be measured as part of
        // the last word.
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        WrapParagraph(fonts, face, paragraph, maxWidth, lines);
        if (brk == std::string_view::npos)
            break;
        start = brk + 1;
    }
    return lines;
}
