// The whole-buffer C++ interface of the host tools.
#include <gtest/gtest.h>

#include <stdexcept>

#include "corpus.h"
#include "win16/dcl_buffers.h"

namespace dcl_test {
namespace {

using win16::dcl::LiteralMode;

TEST(DclBuffers, RoundTripsAndNamesWhatIsWrong) {
    const Bytes data = make_data(Kind::text, 10000);
    const Bytes stream = win16::dcl::implode(data, LiteralMode::ascii, 2048);
    EXPECT_EQ(stream[0], DCL_ASCII);
    EXPECT_EQ(stream[1], 5);  // log2(2048) - 6
    auto back = win16::dcl::explode(stream);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, data);

    const Bytes cut(stream.begin(), stream.end() - 1);
    auto failed = win16::dcl::explode(cut);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message, win16::dcl::result_text(DCL_INPUT_ENDED));
    EXPECT_EQ(win16::dcl::explode(Bytes{9, 6, 0}).error().message, "invalid literal mode");
}

TEST(DclBuffers, OnlyTheFormatsDictionarySizes) {
    EXPECT_TRUE(win16::dcl::is_dictionary_size(1024));
    EXPECT_TRUE(win16::dcl::is_dictionary_size(4096));
    EXPECT_FALSE(win16::dcl::is_dictionary_size(3000));
    EXPECT_THROW(win16::dcl::implode(Bytes{1}, LiteralMode::binary, 512), std::invalid_argument);
}

}  // namespace
}  // namespace dcl_test
