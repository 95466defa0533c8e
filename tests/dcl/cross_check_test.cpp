// Our coder against StormLib's, in every literal mode and dictionary size:
// each expands what the other made, and ours makes nothing larger.
#include <gtest/gtest.h>

#include <tuple>

#include "calls.h"
#include "corpus.h"
#include "stormlib.h"

namespace dcl_test {
namespace {

class CrossCheck : public ::testing::TestWithParam<std::tuple<UINT, UINT>> {};

TEST_P(CrossCheck, EachExpandsWhatTheOtherMade) {
    const auto [mode, dictionary] = GetParam();
    for (Kind kind : {Kind::text, Kind::binary, Kind::noise, Kind::run}) {
        for (std::size_t size : boundary_sizes()) {
            SCOPED_TRACE(kind_name(kind) + ", " + std::to_string(size) + " bytes");
            const Bytes data = make_data(kind, size, static_cast<uint32_t>(size));

            const Outcome ours = call_implode(data, mode, dictionary);
            ASSERT_EQ(ours.result, DCL_OK);
            EXPECT_EQ(call_explode(ours.output).output, data);
            const auto theirs = stormlib::implode(data, mode, dictionary);
            ASSERT_EQ(theirs.result, 0u);
            EXPECT_LE(ours.output.size(), theirs.bytes.size());

            // StormLib refuses any stream of four bytes or fewer, even the
            // one it makes of no input.
            if (!data.empty()) {
                const auto by_them = stormlib::explode(ours.output);
                EXPECT_EQ(by_them.result, 0u);
                EXPECT_EQ(by_them.bytes, data);
            }
            const Outcome by_us = call_explode(theirs.bytes);
            EXPECT_EQ(by_us.result, DCL_OK);
            EXPECT_EQ(by_us.output, data);
        }
    }
}

TEST_P(CrossCheck, ReadsAndWorkBuffersOfAnyShapeGiveTheSameStream) {
    const auto [mode, dictionary] = GetParam();
    const Bytes data = make_data(Kind::text, 50000);
    const Bytes expected = call_implode(data, mode, dictionary).output;
    EXPECT_EQ(call_implode(data, mode, dictionary, {.read_size = 5}).output, expected);
    for (std::size_t offset : {1, 3, 6})
        EXPECT_EQ(call_implode(data, mode, dictionary, {.work_offset = offset}).output, expected) << offset;
    EXPECT_EQ(call_explode(expected, {.read_size = 1, .work_offset = 5}).output, data);
}

INSTANTIATE_TEST_SUITE_P(ModesAndDictionaries, CrossCheck,
                         ::testing::Combine(::testing::Values(UINT{DCL_BINARY}, UINT{DCL_ASCII}),
                                            ::testing::Values(UINT{1024}, UINT{2048}, UINT{4096})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == DCL_ASCII ? "ascii" : "binary") +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(Implode, RefusesBadArguments) {
    EXPECT_EQ(call_implode({1, 2, 3}, DCL_BINARY, 1000).result, DCL_INVALID_DICTIONARY);
    EXPECT_EQ(call_implode({1, 2, 3}, DCL_BINARY, 8192).result, DCL_INVALID_DICTIONARY);
    EXPECT_EQ(call_implode({1, 2, 3}, 2, 4096).result, DCL_INVALID_MODE);
}

}  // namespace
}  // namespace dcl_test
