// Damaged streams: every truncation and many bit flips of valid streams.
// This binary is built with the address and undefined-behaviour sanitizers
// (see CMakeLists.txt), so any access outside the work buffer or the caller's
// buffers fails the test even when EXPLODE returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "calls.h"
#include "corpus.h"
#include "stormlib.h"

namespace dcl_test {
namespace {

struct Sample {
    Bytes data;
    Bytes stream;
};

std::vector<Sample> samples() {
    std::vector<Sample> out;
    const struct {
        Kind kind;
        unsigned mode, dictionary;
    } kinds[] = {{Kind::text, DCL_ASCII, 4096}, {Kind::binary, DCL_BINARY, 1024}, {Kind::run, DCL_BINARY, 2048}};
    for (const auto& k : kinds) {
        Bytes data = make_data(k.kind, 6000);
        Bytes stream = call_implode(data, k.mode, k.dictionary).output;
        out.push_back({std::move(data), std::move(stream)});
    }
    return out;
}

bool is_prefix(const Bytes& part, const Bytes& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

TEST(ExplodeCorruption, EveryTruncationEndsTheInputEarly) {
    for (const Sample& sample : samples()) {
        for (std::size_t size = 0; size < sample.stream.size(); ++size) {
            const Bytes cut(sample.stream.begin(), sample.stream.begin() + static_cast<std::ptrdiff_t>(size));
            const Outcome out = call_explode(cut);
            EXPECT_EQ(out.result, size < 2 ? UINT{DCL_BAD_DATA} : UINT{DCL_INPUT_ENDED}) << size << " bytes";
            EXPECT_TRUE(is_prefix(out.output, sample.data)) << size << " bytes";
        }
    }
}

TEST(ExplodeCorruption, FlippedBitsNeverLeadOutOfBounds) {
    std::mt19937 rng(7);
    for (const Sample& sample : samples()) {
        const std::size_t bits = sample.stream.size() * 8;
        for (int flip = 0; flip < 1500; ++flip) {
            Bytes damaged = sample.stream;
            // Every bit of the first bytes (header and first codes), then at random.
            const std::size_t bit = flip < 256 ? static_cast<std::size_t>(flip) : rng() % bits;
            damaged[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            const Outcome out = call_explode(damaged, {.read_size = 1 + rng() % 600});
            EXPECT_LE(out.result, UINT{DCL_INPUT_ENDED});
        }
    }
}

TEST(ExplodeCorruption, NoiseAfterAValidHeaderIsSafe) {
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round) {
        Bytes stream = make_data(Kind::noise, 1 + rng() % 3000, static_cast<uint32_t>(round));
        stream.insert(stream.begin(), {static_cast<uint8_t>(rng() % 2), static_cast<uint8_t>(4 + rng() % 3)});
        EXPECT_LE(call_explode(stream).result, UINT{DCL_INPUT_ENDED});
    }
}

}  // namespace
}  // namespace dcl_test
