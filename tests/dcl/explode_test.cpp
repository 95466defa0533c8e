// EXPLODE's results and its use of the read and write procedures.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "calls.h"
#include "corpus.h"
#include "stormlib.h"

namespace dcl_test {
namespace {

// A binary-mode stream with a 1024-byte dictionary: two literals, a copy of
// 11 bytes from 2 back, and the end code.
const Bytes kSample = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8F, 0x80, 0x7F};

std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Explode, ExpandsThePublicSampleStream) {
    for (std::size_t read_size : {std::size_t{1}, std::size_t{3}, std::size_t{0xFFFF}}) {
        const Outcome out = call_explode(kSample, {.read_size = read_size});
        EXPECT_EQ(out.result, DCL_OK);
        EXPECT_EQ(text_of(out.output), "AIAIAIAIAIAIA") << "read size " << read_size;
    }
}

TEST(Explode, ReportsEachResult) {
    Bytes far_copy = kSample;
    far_copy[5] = 0x97;  // the copy's distance becomes 3, with 2 bytes out
    Bytes cut = kSample;
    cut.pop_back();  // the end code loses its last bits
    Bytes trailing = kSample;
    trailing.insert(trailing.end(), {0xDE, 0xAD});

    const struct {
        const char* what;
        Bytes stream;
        UINT result;
    } cases[] = {
        {"trailing bytes after the end code", trailing, DCL_OK},
        {"no input at all", {}, DCL_BAD_DATA},
        {"one header byte", {0x00}, DCL_BAD_DATA},
        {"a copy from before the start", far_copy, DCL_BAD_DATA},
        {"literal mode 2", {0x02, 0x04, 0x82, 0x24}, DCL_INVALID_MODE},
        {"dictionary bits 3", {0x00, 0x03, 0x82, 0x24}, DCL_INVALID_DICTIONARY},
        {"dictionary bits 7", {0x01, 0x07, 0x82, 0x24}, DCL_INVALID_DICTIONARY},
        {"only the header", {0x00, 0x06}, DCL_INPUT_ENDED},
        {"the end code cut short", cut, DCL_INPUT_ENDED},
    };
    for (const auto& c : cases) EXPECT_EQ(call_explode(c.stream).result, c.result) << c.what;
}

TEST(Explode, ReadsOfAnySizeGiveTheSameBytes) {
    const Bytes data = make_data(Kind::binary, 30000);
    for (unsigned mode : {DCL_BINARY, DCL_ASCII}) {
        const auto stream = stormlib::implode(data, mode, 2048).bytes;
        for (std::size_t read_size : {1, 7, 4096, 0xFFFF}) {
            const Outcome out = call_explode(stream, {.read_size = read_size});
            ASSERT_EQ(out.result, DCL_OK);
            EXPECT_EQ(out.output, data) << "mode " << mode << ", read size " << read_size;
        }
    }
}

TEST(Explode, GoesOnAfterWritesThatFail) {
    const Bytes data = make_data(Kind::text, 100000);
    const Outcome out = call_explode(stormlib::implode(data, DCL_ASCII, 4096).bytes, {.short_writes = true});
    EXPECT_EQ(out.result, DCL_OK);
    EXPECT_GT(out.writes, 1);
    EXPECT_EQ(out.output, data);
}

TEST(Explode, DecodersOnSeveralThreadsKeepApart) {
    std::vector<Bytes> originals, streams;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        originals.push_back(make_data(seed % 2 ? Kind::text : Kind::binary, 60000, seed));
        streams.push_back(stormlib::implode(originals.back(), seed % 2, 4096).bytes);
    }
    std::vector<Outcome> outcomes(originals.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < streams.size(); ++i)
        threads.emplace_back([&, i] { outcomes[i] = call_explode(streams[i], {.read_size = 100 + i}); });
    for (auto& t : threads) t.join();
    for (std::size_t i = 0; i < originals.size(); ++i) {
        EXPECT_EQ(outcomes[i].result, DCL_OK);
        EXPECT_EQ(outcomes[i].output, originals[i]) << "thread " << i;
    }
}

}  // namespace
}  // namespace dcl_test
