// The preview page addresses of the flame forge and the hair maker, and the
// content server's base address they start with.

#include "gui/preview_url.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/content_server.h"

namespace {

// Each test gets its own heap-allocated buffer, the flame parameters at their table defaults, and
// sixteen-wide hair slots zeroed by value-initialisation; SetUp and TearDown both put the content
// server back to its default address, so an address set by one test never reaches the next.
class PreviewUrl : public testing::Test {
protected:
    // Exactly PREVIEW_URL_SIZE bytes on the heap, so a write past it is caught by AddressSanitizer.
    std::unique_ptr<char[]> url{new char[PREVIEW_URL_SIZE]};
    // Value-initialised here and then overwritten with each table default in SetUp, so the tests
    // start from the same values the table names.
    FlameParams flame{};
    HairSlot hair[HAIR_SLOTS]{};

    void SetUp() override
    {
        // Passing nullptr restores CONTENT_SERVER_DEFAULT_URL, which every expected address below
        // starts with.
        content_server_set_url(nullptr);
        for (int i = 0; i < FLAME_PARAMS; i++)
            set_flame_param(&flame, i, flame_param_table[i].default_value);
    }
    void TearDown() override { content_server_set_url(nullptr); }

    // Builds the expected query tail: one "&name=value" per table entry, in table order, with each
    // raw value printed as a decimal integer by std::to_string.
    static std::string pairs_of(const FlameParams& f)
    {
        std::string s;
        for (int i = 0; i < FLAME_PARAMS; i++)
            s += std::string("&") + flame_param_table[i].name + "=" + std::to_string(f.raw[i]);
        return s;
    }
};

TEST_F(PreviewUrl, FlameKeepsTheNameAsTypedThenAllFiftyTwoValuesInTableOrder)
{
    // Spaces in the name stay as typed; the return value must equal the length written, not
    // counting the terminator.
    const int n = flame_preview_url(url.get(), "my zawesome flame", &flame);
    const std::string expected =
        std::string(CONTENT_SERVER_DEFAULT_URL) + "/zuli_flame.php?preview=1&name=my zawesome flame" + pairs_of(flame);
    EXPECT_EQ(expected, url.get());
    EXPECT_EQ((int)expected.size(), n);
    // The last table entry, at its default, closes the address, which pins both the table order
    // and the final value.
    const std::string tail = "&sink_body_radius=0";
    EXPECT_EQ(tail, expected.substr(expected.size() - tail.size()));
}

TEST_F(PreviewUrl, NameCharactersThatWouldEndItsValueAreEncoded)
{
    struct Case {
        const char* name;
        const char* encoded;
    };
    // Only &, #, %, ?, control bytes and DEL are escaped, as uppercase %XX; spaces and high bytes
    // pass through, and an empty name leaves "name=" directly followed by the first pair.
    const Case cases[] = {
        {"&x=1#", "%26x=1%23"},       {"50% off?", "50%25 off%3F"},   {"tab\there\nline\x7f", "tab%09here%0Aline%7F"},
        {"plain name", "plain name"}, {"caf\xc3\xa9", "caf\xc3\xa9"}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flame_preview_url(url.get(), c.name, &flame);
        // The first parameter pair must follow the encoded name at once, so any unescaped byte
        // that ended the value early would break the match.
        const std::string prefix = std::string("/zuli_flame.php?preview=1&name=") + c.encoded + "&bodypart=";
        EXPECT_NE(std::string::npos, std::string(url.get()).find(prefix)) << url.get();
    }
}

TEST_F(PreviewUrl, ALongNameIsCutAtTheBufferNeverInsideAnEscapeOrCharacter)
{
    struct Case {
        std::string name;
        std::string last;  // what the address must end with
        int length;        // -1: at most the buffer
    };
    const std::string base = std::string(CONTENT_SERVER_DEFAULT_URL) + "/zuli_flame.php?preview=1&name=";
    // With R = PREVIEW_URL_SIZE - 1 - base.size() bytes left for the name, 'x' fills the buffer to
    // PREVIEW_URL_SIZE - 1; three-byte "%26" escapes use R / 3 * 3 (for R = 10, three escapes, 9
    // bytes); two-byte sequences use R / 2 * 2.
    const Case cases[] = {
        {std::string(3000, 'x'), "x", PREVIEW_URL_SIZE - 1},
        {std::string(3000, '&'), "%26", (int)(base.size() + (PREVIEW_URL_SIZE - 1 - base.size()) / 3 * 3)},
        {[] {
             std::string s;
             for (int i = 0; i < 1500; i++)
                 s += "\xc3\xa9";
             return s;
         }(),
         "\xc3\xa9", (int)(base.size() + (PREVIEW_URL_SIZE - 1 - base.size()) / 2 * 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 8));
        const int n = flame_preview_url(url.get(), c.name.c_str(), &flame);
        const std::string got = url.get();
        EXPECT_EQ(c.length, n);
        EXPECT_EQ((size_t)n, got.size());
        EXPECT_EQ(c.last, got.substr(got.size() - c.last.size()));
        // Once the name has used up the room, none of the parameter pairs may follow it.
        EXPECT_EQ(std::string::npos, got.find("&bodypart="));
    }
}

TEST_F(PreviewUrl, HairListsTheEnabledSlotsValuesWithoutATrailingComma)
{
    for (int s = 0; s < HAIR_SLOTS; s++) {
        for (int p = 0; p < HAIR_PARAMS; p++)
            set_hair_param(&hair[s], p, (int)hair_param_table[p].default_value);
        // Parameter 0 is the enabled flag: only slots 0 and 2 are on, so only their values appear.
        set_hair_param(&hair[s], 0, s == 0 || s == 2);
        // Parameter 2 gets 0 for slot 0 and 20 for slot 2, which the check on "&position_x=0,20&"
        // below reads back.
        set_hair_param(&hair[s], 2, 10 * s);
    }
    hair_preview_url(url.get(), hair);
    std::string expected = std::string(CONTENT_SERVER_DEFAULT_URL) + "/zuli_hair.php?preview=1";
    for (int p = 0; p < HAIR_PARAMS; p++) {
        // Each parameter lists the enabled slots' values in slot order, joined by one comma, with
        // none after the last.
        expected += std::string("&") + hair_param_table[p].name + "=" + std::to_string(hair[0].params[p]) + "," +
                    std::to_string(hair[2].params[p]);
    }
    EXPECT_EQ(expected, url.get());
    EXPECT_NE(std::string::npos, expected.find("&position_x=0,20&"));

    // No enabled slot: each name with nothing after it.
    set_hair_param(&hair[0], 0, 0);
    set_hair_param(&hair[2], 0, 0);
    hair_preview_url(url.get(), hair);
    // With every slot off, each name is followed straight by the next "&", starting with the first
    // three table names.
    EXPECT_NE(std::string::npos, std::string(url.get()).find("?preview=1&enabled=&render_style=&position_x="));
}

TEST_F(PreviewUrl, AllSixteenHairSlotsWithLongValuesAreCutAtTheBuffer)
{
    // Every slot enabled and every value eleven characters long makes the address outgrow the
    // buffer, so it must stop at PREVIEW_URL_SIZE - 1 bytes, terminated.
    for (int s = 0; s < HAIR_SLOTS; s++) {
        for (int p = 0; p < HAIR_PARAMS; p++)
            set_hair_param(&hair[s], p, -1000000000 - p);
        set_hair_param(&hair[s], 0, 1);
    }
    const int n = hair_preview_url(url.get(), hair);
    EXPECT_EQ(PREVIEW_URL_SIZE - 1, n);
    EXPECT_EQ((size_t)n, std::string(url.get()).size());
}

TEST_F(PreviewUrl, TheContentServerIsOneHttpsBaseAddress)
{
    struct Case {
        const char* url;
        int rc;
        const char* stored;
    };
    // Accepted addresses return 0 and lose a trailing slash while keeping port and path; a
    // non-https scheme, an empty host, or a space, ? or # returns 2 and leaves the default stored.
    const Case cases[] = {
        {"https://content.example.invalid", 0, "https://content.example.invalid"},
        {"https://content.example.invalid:8443/site/", 0, "https://content.example.invalid:8443/site"},
        {"http://content.example.invalid", 2, CONTENT_SERVER_DEFAULT_URL},
        {"https://", 2, CONTENT_SERVER_DEFAULT_URL},
        {"https:///path", 2, CONTENT_SERVER_DEFAULT_URL},
        {"https://a b", 2, CONTENT_SERVER_DEFAULT_URL},
        {"https://a?b", 2, CONTENT_SERVER_DEFAULT_URL},
        {"https://a#b", 2, CONTENT_SERVER_DEFAULT_URL},
        {"javascript:alert(1)", 2, CONTENT_SERVER_DEFAULT_URL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        content_server_set_url(nullptr);
        EXPECT_EQ(c.rc, content_server_set_url(c.url));
        EXPECT_STREQ(c.stored, content_server_url());
    }
    content_server_set_url(nullptr);
    // An address longer than CONTENT_SERVER_URL_SIZE is refused rather than stored cut short.
    EXPECT_EQ(2, content_server_set_url(("https://" + std::string(CONTENT_SERVER_URL_SIZE, 'a')).c_str()));

    ASSERT_EQ(0, content_server_set_url("https://content.example.invalid"));
    flame_preview_url(url.get(), "n", &flame);
    // rfind with position 0 tests for a prefix: the flame address must start with the newly set
    // base.
    EXPECT_EQ(0u, std::string(url.get()).rfind("https://content.example.invalid/zuli_flame.php?", 0));
}

TEST_F(PreviewUrl, OnlyHttpsAddressesGoToTheBrowser)
{
    testing::internal::CaptureStderr();
    // A non-https address and nullptr both return 2, and each refusal writes a line naming
    // open_preview_url to stderr.
    EXPECT_EQ(2, open_preview_url("http://content.example.invalid/zuli_hair.php?preview=1"));
    EXPECT_EQ(2, open_preview_url(nullptr));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("open_preview_url refused"));
}

}  // namespace
