#pragma once

// Where a script's choices come from: a seeded random stream (the soak), the fuzzer's input
// bytes, or another source recorded as such bytes.

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace Script {

class TChoices {
public:
    virtual ~TChoices() = default;
    // A number in [0, n); 0 once the script has run out.
    virtual std::uint32_t Below(std::uint32_t n) = 0;
    // True when the script has nothing more to say; the game is then ended by closing it.
    virtual bool Exhausted() const = 0;
    virtual std::string Bytes(std::size_t count);

    bool Percent(std::uint32_t percent) { return !Exhausted() && Below(100) < percent; }
    std::uint32_t Between(std::uint32_t low, std::uint32_t high) {
        return low + Below(high - low + 1);
    }
    template <class T, std::size_t N> const T& OneOf(const T (&items)[N]) {
        return items[Below(N)];
    }
};

// A seeded stream that never runs out (the soak bounds a game by its virtual time).
class TRandomChoices : public TChoices {
public:
    explicit TRandomChoices(std::uint64_t seed) : FEngine(seed) {}
    std::uint32_t Below(std::uint32_t n) override;
    bool Exhausted() const override { return false; }

private:
    std::mt19937_64 FEngine;
};

// The fuzzer's input: each choice takes as many bytes as its range needs.
class TByteChoices : public TChoices {
public:
    TByteChoices(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
    std::uint32_t Below(std::uint32_t n) override;
    bool Exhausted() const override { return FPos >= FSize; }
    std::string Bytes(std::size_t count) override;

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// Records the choices of another source as the bytes from which a TByteChoices makes the same
// choices, up to a budget of bytes: a random script becomes a fuzzer input.
class TRecordingChoices : public TChoices {
public:
    TRecordingChoices(TChoices& inner, std::size_t budget) : FInner(inner), FBudget(budget) {}
    std::uint32_t Below(std::uint32_t n) override;
    bool Exhausted() const override { return FBytes.size() >= FBudget; }
    const std::string& Recorded() const { return FBytes; }

private:
    TChoices& FInner;
    std::size_t FBudget;
    std::string FBytes;
};

} // namespace Script
