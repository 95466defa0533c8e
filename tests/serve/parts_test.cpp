// The live screen's parts on their own: the --serve address, the token,
// the page's input lines, the text encodings, and what changed on the screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "machine/serve/address.h"
#include "machine/serve/encoding.h"
#include "machine/serve/live_input.h"
#include "machine/serve/screen_diff.h"

namespace {

using namespace machine::serve;

TEST(ServeAddress, LoopbackUnlessAnAddressIsGiven) {
    struct Case {
        const char* text;
        const char* host;  // null: refused
        int port;
    } cases[] = {
        {"8080", "127.0.0.1", 8080}, {"0", "127.0.0.1", 0},       {"0.0.0.0:80", "0.0.0.0", 80},
        {"[::1]:9000", "::1", 9000}, {"localhost:1", "localhost", 1},
        {"", nullptr, 0},            {"65536", nullptr, 0},       {"80x", nullptr, 0},
        {":80", nullptr, 0},         {"::1:80", nullptr, 0},      {"[::1]80", nullptr, 0},
        {"-1", nullptr, 0},
    };
    for (const Case& c : cases) {
        auto a = parse_serve_address(c.text);
        if (!c.host) {
            EXPECT_FALSE(a) << c.text;
            continue;
        }
        ASSERT_TRUE(a) << c.text << ": " << a.error().message;
        EXPECT_EQ(a->host, c.host) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
    }
    EXPECT_EQ(page_url("::1", 9000, "ab"), "http://[::1]:9000/?token=ab");
}

TEST(ServeToken, IsRandomHexAndOnlyItselfMatches) {
    std::string a = make_token(), b = make_token();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
    EXPECT_TRUE(same_token(a, a));
    EXPECT_FALSE(same_token(b, a));
    EXPECT_FALSE(same_token("", a));
    EXPECT_FALSE(same_token(a.substr(0, 31), a));
    EXPECT_FALSE(same_token(a + "0", a));
}

TEST(LiveInputLines, EveryKindAndTheFaults) {
    auto inputs = parse_input_lines("mouse down 10 20\n\nkey A shift\nkey Tab shift\nkey G alt\nchar 92\ndisk a 2\r\n");
    ASSERT_TRUE(inputs) << inputs.error().message;
    ASSERT_EQ(inputs->size(), 6u);
    const auto& in = inputs.value();
    EXPECT_EQ(in[0].kind, LiveInput::Kind::mouse);
    EXPECT_EQ(in[0].action, win16::MouseAction::left_down);
    EXPECT_EQ(in[0].x, 10);
    EXPECT_EQ(in[0].y, 20);
    EXPECT_EQ(in[1].virtual_key, 'A');
    EXPECT_TRUE(in[1].shift);
    EXPECT_EQ(in[2].virtual_key, 0x09);
    EXPECT_TRUE(in[3].alt);
    EXPECT_EQ(in[4].character, '\\');
    EXPECT_EQ(in[5].drive, 'A');
    EXPECT_EQ(in[5].disk, 2);

    // The keys that work scroll bars and menus, with the key held with them.
    struct Key {
        const char* line;
        uint8_t vk;
        bool shift, ctrl, alt;
    };
    for (const Key& k : {Key{"key PageDown", VK_NEXT, false, false, false}, Key{"key PageUp shift", VK_PRIOR, true, false, false},
                         Key{"key End ctrl", VK_END, false, true, false}, Key{"key Home ctrl shift", VK_HOME, true, true, false},
                         Key{"key F1", VK_F1, false, false, false}, Key{"key F10", VK_F10, false, false, false},
                         Key{"key F4 alt", VK_F4, false, false, true}, Key{"key Space alt", VK_SPACE, false, false, true}}) {
        auto r = parse_input_line(k.line);
        ASSERT_TRUE(r) << k.line << ": " << r.error().message;
        EXPECT_EQ(r->virtual_key, k.vk) << k.line;
        EXPECT_EQ(r->shift, k.shift) << k.line;
        EXPECT_EQ(r->ctrl, k.ctrl) << k.line;
        EXPECT_EQ(r->alt, k.alt) << k.line;
    }

    for (const char* bad : {"mouse click 1 2", "mouse down 1", "key", "key F11", "key F0", "key a", "key A control",
                            "key F4 alt shift", "key A ctrl alt", "char 7", "char 128", "char x", "disk AB 1", "disk 1 1",
                            "disk A -1", "type hello"}) {
        auto r = parse_input_line(bad);
        EXPECT_FALSE(r) << bad;
    }
    auto fault = parse_input_lines("key A\nkey Nope\n");
    ASSERT_FALSE(fault);
    EXPECT_EQ(fault.error().message.rfind("line 2: ", 0), 0u) << fault.error().message;
}

TEST(PageText, JsonOfAnsiTextAndBase64) {
    EXPECT_EQ(json_string("a \"b\"\\\n\t\x01"), "\"a \\\"b\\\"\\\\\\n\\t\\u0001\"");
    // Windows-1252: the euro sign, an e with acute, and a byte that is nothing.
    EXPECT_EQ(ansi_to_utf8("\x80\xE9\x81"), "\xE2\x82\xAC\xC3\xA9\xEF\xBF\xBD");
    EXPECT_EQ(base64({}), "");
    EXPECT_EQ(base64({'M'}), "TQ==");
    EXPECT_EQ(base64({'M', 'a'}), "TWE=");
    EXPECT_EQ(base64({'M', 'a', 'n', 0xFF}), "TWFu/w==");
}

class ScreenDiff : public ::testing::Test {
protected:
    static constexpr int kWidth = 100, kHeight = 70;  // neither a whole number of tiles
    std::vector<uint32_t> before = std::vector<uint32_t>(kWidth * kHeight, 0xC0C0C0);
    std::vector<uint32_t> now = before;
    void paint(int x, int y, int w, int h) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) now[size_t(j) * kWidth + size_t(i)] = 0x000080;
    }
    std::vector<PixelRect> diff() const { return changed_rects(before.data(), now.data(), kWidth, kHeight); }
};

TEST_F(ScreenDiff, NothingChangedIsNothingToSend) { EXPECT_TRUE(diff().empty()); }

TEST_F(ScreenDiff, ChangesAreCoveredByTilesJoinedAcrossAndDown) {
    paint(20, 20, 20, 20);  // tiles 1-2 across, 1-2 down: one rectangle
    paint(97, 66, 3, 4);    // the cut corner tile
    std::vector<PixelRect> rects = diff();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (PixelRect{16, 16, 32, 32}));
    EXPECT_EQ(rects[1], (PixelRect{96, 64, 4, 6}));
    // Every changed pixel lies in a rectangle, and copies come out whole.
    std::vector<uint32_t> copy = copy_rect(now.data(), kWidth, rects[1]);
    EXPECT_EQ(copy.size(), 24u);
    EXPECT_EQ(copy.back(), 0x000080u);
}

TEST_F(ScreenDiff, MostOfTheScreenIsSentWhole) {
    paint(0, 0, kWidth, 40);
    EXPECT_EQ(diff(), (std::vector<PixelRect>{{0, 0, kWidth, kHeight}}));
}

}  // namespace
