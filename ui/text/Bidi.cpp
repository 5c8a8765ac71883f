#include "ui/text/Bidi.h"

#include "ui/text/CharacterData.h"

#include <algorithm>
#include <array>
#include <optional>

namespace Bidi {

namespace {

using C = TClass;

// The deepest embedding the algorithm allows (BD2).
constexpr int MaxDepth = 125;

bool IsIsolateInitiator(C c) {
    return c == C::LRI || c == C::RLI || c == C::FSI;
}

// Set aside by rule X9: they take no part in the rules that follow.
bool IsRemoved(C c) {
    return c == C::LRE || c == C::RLE || c == C::LRO || c == C::RLO || c == C::PDF || c == C::BN;
}

// The neutral and isolate formatting classes of rules N1 and N2.
bool IsNeutralOrIsolate(C c) {
    return c == C::B || c == C::S || c == C::WS || c == C::ON || IsIsolateInitiator(c) ||
           c == C::PDI;
}

// The strong direction that rules N0 to N2 give a class: European and Arabic numbers count as
// right to left there.
std::optional<C> StrongDirection(C c) {
    if (c == C::L)
        return C::L;
    if (c == C::R || c == C::AL || c == C::EN || c == C::AN)
        return C::R;
    return std::nullopt;
}

C DirectionOfLevel(int level) {
    return level % 2 ? C::R : C::L;
}

// The opening bracket that identifies a bracket's pair, and whether it opens; nothing for a
// character that is no paired bracket.
const TBidiBracket* Bracket(char32_t c) {
    const TBidiBracket* end = BidiBrackets + BidiBracketCount;
    const TBidiBracket* found = std::lower_bound(
        BidiBrackets, end, c, [](const TBidiBracket& b, char32_t x) { return b.Character < x; });
    return found != end && found->Character == c ? found : nullptr;
}

// One paragraph of the line, from the explicit levels (X1 to X8) to the implicit ones (I1,
// I2); L1 is applied by the caller.
class TParagraph {
public:
    TParagraph(std::u32string_view text, std::uint8_t* levels)
        : FText(text), FLevels(levels), FClasses(text.size()), FOriginal(text.size()),
          FMatchingPdi(text.size(), None), FMatchingInitiator(text.size(), None) {
        for (std::size_t i = 0; i < text.size(); ++i)
            FClasses[i] = FOriginal[i] = ClassOf(text[i]);
    }

    void Resolve() {
        MatchIsolates();
        ResolveExplicit();
        FExplicit.assign(FLevels, FLevels + FText.size());
        for (const std::vector<std::size_t>& sequence : IsolatingRunSequences())
            ResolveSequence(sequence);
        // The characters set aside take the level of the character before them.
        for (std::size_t i = 0; i < FText.size(); ++i)
            if (IsRemoved(FOriginal[i]))
                FLevels[i] = i > 0 ? FLevels[i - 1] : 0;
    }

    const std::vector<C>& Original() const { return FOriginal; }

private:
    static constexpr std::size_t None = std::size_t(-1);

    // BD9: each isolate initiator and the PDI that closes it, if any.
    void MatchIsolates() {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < FText.size(); ++i) {
            if (IsIsolateInitiator(FOriginal[i])) {
                open.push_back(i);
            } else if (FOriginal[i] == C::PDI && !open.empty()) {
                FMatchingPdi[open.back()] = i;
                FMatchingInitiator[i] = open.back();
                open.pop_back();
            }
        }
    }

    // P2 and P3 for the text from `from` up to `to`, skipping isolates: whether its first
    // strong character is right to left.
    bool FirstStrongIsRightToLeft(std::size_t from, std::size_t to) const {
        for (std::size_t i = from; i < to; ++i) {
            const C c = FOriginal[i];
            if (c == C::L)
                return false;
            if (c == C::R || c == C::AL)
                return true;
            if (IsIsolateInitiator(c)) {
                if (FMatchingPdi[i] == None)
                    return false;
                i = FMatchingPdi[i];
            }
        }
        return false;
    }

    // X1 to X8.
    void ResolveExplicit() {
        struct TEntry {
            int Level;
            std::optional<C> Override;
            bool Isolate;
        };
        std::vector<TEntry> stack{{0, std::nullopt, false}};
        int overflowIsolates = 0, overflowEmbeddings = 0, validIsolates = 0;
        auto nextLevel = [&](bool rightToLeft) {
            const int level = stack.back().Level;
            return rightToLeft ? (level + 1) | 1 : (level + 2) & ~1;
        };
        for (std::size_t i = 0; i < FText.size(); ++i) {
            const C c = FOriginal[i];
            switch (c) {
            case C::RLE:
            case C::LRE:
            case C::RLO:
            case C::LRO: {
                const bool rtl = c == C::RLE || c == C::RLO;
                const int level = nextLevel(rtl);
                FLevels[i] = std::uint8_t(stack.back().Level);
                if (level <= MaxDepth && overflowIsolates == 0 && overflowEmbeddings == 0) {
                    std::optional<C> override;
                    if (c == C::RLO)
                        override = C::R;
                    else if (c == C::LRO)
                        override = C::L;
                    stack.push_back({level, override, false});
                } else if (overflowIsolates == 0) {
                    ++overflowEmbeddings;
                }
                break;
            }
            case C::RLI:
            case C::LRI:
            case C::FSI: {
                FLevels[i] = std::uint8_t(stack.back().Level);
                if (stack.back().Override)
                    FClasses[i] = *stack.back().Override;
                bool rtl = c == C::RLI;
                if (c == C::FSI)
                    rtl = FirstStrongIsRightToLeft(
                        i + 1, FMatchingPdi[i] == None ? FText.size() : FMatchingPdi[i]);
                const int level = nextLevel(rtl);
                if (level <= MaxDepth && overflowIsolates == 0 && overflowEmbeddings == 0) {
                    ++validIsolates;
                    stack.push_back({level, std::nullopt, true});
                } else {
                    ++overflowIsolates;
                }
                break;
            }
            case C::PDI:
                if (overflowIsolates > 0) {
                    --overflowIsolates;
                } else if (validIsolates > 0) {
                    overflowEmbeddings = 0;
                    while (!stack.back().Isolate)
                        stack.pop_back();
                    stack.pop_back();
                    --validIsolates;
                }
                FLevels[i] = std::uint8_t(stack.back().Level);
                if (stack.back().Override)
                    FClasses[i] = *stack.back().Override;
                break;
            case C::PDF:
                FLevels[i] = std::uint8_t(stack.back().Level);
                if (overflowIsolates > 0) {
                } else if (overflowEmbeddings > 0) {
                    --overflowEmbeddings;
                } else if (!stack.back().Isolate && stack.size() >= 2) {
                    stack.pop_back();
                }
                break;
            case C::BN:
                FLevels[i] = std::uint8_t(stack.back().Level);
                break;
            default:
                FLevels[i] = std::uint8_t(stack.back().Level);
                if (stack.back().Override)
                    FClasses[i] = *stack.back().Override;
                break;
            }
        }
    }

    // X10 and BD13: the level runs of the characters kept, chained across isolates.
    std::vector<std::vector<std::size_t>> IsolatingRunSequences() const {
        std::vector<std::vector<std::size_t>> runs;
        for (std::size_t i = 0; i < FText.size(); ++i) {
            if (IsRemoved(FOriginal[i]))
                continue;
            if (runs.empty() || FLevels[runs.back().back()] != FLevels[i])
                runs.emplace_back();
            runs.back().push_back(i);
        }
        std::vector<std::vector<std::size_t>> sequences;
        std::vector<bool> used(runs.size(), false);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (used[r])
                continue;
            // A run that starts with the PDI of an initiator is the rest of that sequence.
            const std::size_t first = runs[r].front();
            if (FOriginal[first] == C::PDI && FMatchingInitiator[first] != None)
                continue;
            std::vector<std::size_t> sequence;
            std::size_t run = r;
            for (;;) {
                used[run] = true;
                sequence.insert(sequence.end(), runs[run].begin(), runs[run].end());
                const std::size_t last = sequence.back();
                if (!IsIsolateInitiator(FOriginal[last]) || FMatchingPdi[last] == None)
                    break;
                const std::size_t pdi = FMatchingPdi[last];
                auto next = std::find_if(runs.begin() + std::ptrdiff_t(run) + 1, runs.end(),
                                         [pdi](const auto& x) { return x.front() == pdi; });
                if (next == runs.end())
                    break;
                run = std::size_t(next - runs.begin());
            }
            sequences.push_back(std::move(sequence));
        }
        return sequences;
    }

    // The explicit level of the nearest kept character before i (or after, with step +1), or
    // of the paragraph when there is none.
    int NeighbourLevel(std::size_t i, int step) const {
        for (std::ptrdiff_t j = std::ptrdiff_t(i) + step;
             j >= 0 && j < std::ptrdiff_t(FText.size()); j += step)
            if (!IsRemoved(FOriginal[std::size_t(j)]))
                return FExplicit[std::size_t(j)];
        return 0;
    }

    // W1 to W7, N0 to N2, I1 and I2 on one isolating run sequence.
    void ResolveSequence(const std::vector<std::size_t>& sequence) {
        const int level = FLevels[sequence.front()];
        const C sos = DirectionOfLevel(std::max(level, NeighbourLevel(sequence.front(), -1)));
        const std::size_t last = sequence.back();
        const bool endsInIsolate = IsIsolateInitiator(FOriginal[last]);
        const C eos =
            DirectionOfLevel(std::max(level, endsInIsolate ? 0 : NeighbourLevel(last, +1)));
        const std::size_t n = sequence.size();
        auto cls = [&](std::size_t k) -> C& { return FClasses[sequence[k]]; };

        // W1: a mark takes the class of what it marks.
        for (std::size_t k = 0; k < n; ++k)
            if (cls(k) == C::NSM) {
                if (k == 0)
                    cls(k) = sos;
                else
                    cls(k) =
                        IsIsolateInitiator(cls(k - 1)) || cls(k - 1) == C::PDI ? C::ON : cls(k - 1);
            }
        // W2 and W3: numbers after Arabic letters are Arabic numbers; Arabic letters are R.
        C strong = sos;
        for (std::size_t k = 0; k < n; ++k) {
            C& c = cls(k);
            if (c == C::L || c == C::R || c == C::AL)
                strong = c;
            else if (c == C::EN && strong == C::AL)
                c = C::AN;
        }
        for (std::size_t k = 0; k < n; ++k)
            if (cls(k) == C::AL)
                cls(k) = C::R;
        // W4: a single separator between two numbers of a kind joins them.
        for (std::size_t k = 1; k + 1 < n; ++k) {
            const C before = cls(k - 1), after = cls(k + 1);
            if (cls(k) == C::ES && before == C::EN && after == C::EN)
                cls(k) = C::EN;
            else if (cls(k) == C::CS && before == after && (before == C::EN || before == C::AN))
                cls(k) = before;
        }
        // W5: terminators next to European numbers belong to them.
        for (std::size_t k = 0; k < n; ++k) {
            if (cls(k) != C::ET)
                continue;
            std::size_t end = k;
            while (end < n && cls(end) == C::ET)
                ++end;
            const bool nextToNumber =
                (k > 0 && cls(k - 1) == C::EN) || (end < n && cls(end) == C::EN);
            if (nextToNumber)
                for (std::size_t j = k; j < end; ++j)
                    cls(j) = C::EN;
            k = end - 1;
        }
        // W6: the separators and terminators left are neutral.
        for (std::size_t k = 0; k < n; ++k)
            if (cls(k) == C::ES || cls(k) == C::ET || cls(k) == C::CS)
                cls(k) = C::ON;
        // W7: European numbers in left-to-right text are left to right.
        strong = sos;
        for (std::size_t k = 0; k < n; ++k) {
            C& c = cls(k);
            if (c == C::L || c == C::R)
                strong = c;
            else if (c == C::EN && strong == C::L)
                c = C::L;
        }

        ResolveBrackets(sequence, level, sos);

        // N1 and N2: neutrals between two strong runs of one direction take it, the others
        // the embedding direction.
        const C embedding = DirectionOfLevel(level);
        for (std::size_t k = 0; k < n; ++k) {
            if (!IsNeutralOrIsolate(cls(k)))
                continue;
            std::size_t end = k;
            while (end < n && IsNeutralOrIsolate(cls(end)))
                ++end;
            const C before = k == 0 ? sos : StrongDirection(cls(k - 1)).value_or(embedding);
            const C after = end == n ? eos : StrongDirection(cls(end)).value_or(embedding);
            const C resolved = before == after ? before : embedding;
            for (std::size_t j = k; j < end; ++j)
                cls(j) = resolved;
            k = end - 1;
        }

        // I1 and I2.
        for (std::size_t k = 0; k < n; ++k) {
            std::uint8_t& l = FLevels[sequence[k]];
            const C c = cls(k);
            if (l % 2 == 0) {
                if (c == C::R)
                    l += 1;
                else if (c == C::AN || c == C::EN)
                    l += 2;
            } else if (c == C::L || c == C::EN || c == C::AN) {
                l += 1;
            }
        }
    }

    // N0: a pair of brackets takes the direction of what it encloses.
    void ResolveBrackets(const std::vector<std::size_t>& sequence, int level, C sos) {
        auto cls = [&](std::size_t k) -> C& { return FClasses[sequence[k]]; };
        const std::size_t n = sequence.size();
        // BD16, with its stack of 63 openings: when it overflows, no pairs are taken.
        struct TOpening {
            char32_t Bracket;
            std::size_t Position;
        };
        std::vector<TOpening> openings;
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for (std::size_t k = 0; k < n; ++k) {
            if (cls(k) != C::ON)
                continue;
            const TBidiBracket* bracket = Bracket(FText[sequence[k]]);
            if (!bracket)
                continue;
            if (bracket->Opens) {
                if (openings.size() == 63) {
                    pairs.clear();
                    break;
                }
                openings.push_back({bracket->Opening, k});
                continue;
            }
            for (std::size_t o = openings.size(); o-- > 0;)
                if (openings[o].Bracket == bracket->Opening) {
                    pairs.emplace_back(openings[o].Position, k);
                    openings.resize(o);
                    break;
                }
        }
        std::sort(pairs.begin(), pairs.end());

        const C embedding = DirectionOfLevel(level);
        for (const auto& [open, close] : pairs) {
            std::optional<C> inside;
            for (std::size_t k = open + 1; k < close; ++k) {
                const std::optional<C> d = StrongDirection(cls(k));
                if (!d)
                    continue;
                inside = d;
                if (*d == embedding)
                    break;
            }
            if (!inside)
                continue;
            C resolved = embedding;
            if (*inside != embedding) {
                C before = sos;
                for (std::size_t k = open; k-- > 0;)
                    if (const std::optional<C> d = StrongDirection(cls(k))) {
                        before = *d;
                        break;
                    }
                resolved = before == *inside ? *inside : embedding;
            }
            for (std::size_t k : {open, close}) {
                cls(k) = resolved;
                // Marks after a bracket that W1 made neutral follow the bracket.
                for (std::size_t j = k + 1; j < n && FOriginal[sequence[j]] == C::NSM; ++j)
                    cls(j) = resolved;
            }
        }
    }

    std::u32string_view FText;
    std::uint8_t* FLevels;
    std::vector<C> FClasses;
    std::vector<C> FOriginal;
    std::vector<std::uint8_t> FExplicit; // the levels after X1 to X8
    std::vector<std::size_t> FMatchingPdi;
    std::vector<std::size_t> FMatchingInitiator;
};

// L1: separators, and the white space and isolate formatting characters before them or at
// the end of the line, are at the paragraph's level.
void ResetTrailingWhitespace(const std::vector<C>& original, std::uint8_t* levels,
                             std::size_t count) {
    auto resetBefore = [&](std::size_t from) {
        for (std::size_t i = from; i-- > 0;) {
            const C c = original[i];
            if (c != C::WS && !IsIsolateInitiator(c) && c != C::PDI && !IsRemoved(c))
                break;
            levels[i] = 0;
        }
    };
    resetBefore(count);
    for (std::size_t i = 0; i < count; ++i)
        if (original[i] == C::S) {
            levels[i] = 0;
            resetBefore(i);
        }
}

} // namespace

TClass ClassOf(char32_t c) {
    return C(RangedProperty(BidiClassRanges, BidiClassRangeCount, c));
}

char32_t Mirrored(char32_t c) {
    const TCharacterPair* end = BidiMirrors + BidiMirrorCount;
    const TCharacterPair* found = std::lower_bound(
        BidiMirrors, end, c, [](const TCharacterPair& p, char32_t x) { return p.First < x; });
    return found != end && found->First == c ? found->Second : c;
}

bool NeedsReordering(std::u32string_view line) {
    // Below the Hebrew block every character is left to right or neutral.
    return std::any_of(line.begin(), line.end(), [](char32_t c) {
        if (c < 0x590)
            return false;
        const C k = ClassOf(c);
        return k == C::R || k == C::AL || k == C::AN || k == C::RLE || k == C::RLO || k == C::RLI ||
               k == C::FSI;
    });
}

std::vector<std::uint8_t> Levels(std::u32string_view line) {
    std::vector<std::uint8_t> levels(line.size(), 0);
    std::size_t start = 0;
    while (start < line.size()) {
        std::size_t end = start;
        while (end < line.size() && ClassOf(line[end]) != C::B)
            ++end;
        TParagraph paragraph(line.substr(start, end - start), levels.data() + start);
        paragraph.Resolve();
        ResetTrailingWhitespace(paragraph.Original(), levels.data() + start, end - start);
        if (end < line.size())
            levels[end] = 0; // the separator itself
        start = end + 1;
    }
    return levels;
}

std::vector<std::size_t> VisualOrder(const std::vector<std::uint8_t>& levels) {
    std::vector<std::size_t> order(levels.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (levels.empty())
        return order;
    const int highest = *std::max_element(levels.begin(), levels.end());
    int lowestOdd = 255;
    for (std::uint8_t l : levels)
        if (l % 2)
            lowestOdd = std::min<int>(lowestOdd, l);
    for (int level = highest; level >= lowestOdd; --level)
        for (std::size_t i = 0; i < order.size();) {
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < order.size() && levels[order[end]] >= level)
                ++end;
            std::reverse(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(end));
            i = end;
        }
    return order;
}

} // namespace Bidi
