/*
 * Checks that next_line_double reads each word exactly as a strtod-based reference reads it: the
 * returned end pointer and the bits of the value must match, and rejects must leave the output
 * alone. A second test walks it across a line of three values and off the end.
 */
#include "net/handlers.h"
#include "net/handlers_local.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// What a word read as before the fast path: strtod over the word, which must end at a blank or the
// line's end and be finite.
const char* reference_double(const char* s, double* value)
{
    while (*s == ' ' || *s == '\t')
        s++;
    if (*s == '\0' || *s == '\r' || *s == '\n')
        return nullptr;
    char* end = nullptr;
    const double v = strtod(s, &end);
    // strtod stops at the first character it cannot use, so "12abc" and "1.5e" parse a prefix; the
    // check on *end rejects such words unless a blank or line end follows.
    if (end == s || (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n'))
        return nullptr;
    if (!std::isfinite(v))
        return nullptr;
    *value = v;
    return end;
}

TEST(NextLineDouble, EveryWordReadsAsStrtodReadsIt)
{
    const char* const words[] = {
        "0.12345678901234567",
        "-1.23456789",
        "3",
        "-0.0",
        ".5",
        "5.",
        "1e5",
        "2.5E-3",
        "  4.25  rest",
        "\t7.125\n",
        "0.99999999999999999999999",
        "+2.25",
        "0x1p3",
        "1e-320",
        "1e400",
        "-1e400",
        "nan",
        "inf",
        "1.5e",
        "12abc",
        "-",
        "",
        "  ",
        "9007199254740993",
        "1.00000000000000011102230246251565404236316680908203125",
        "6.5\r",
    };
    for (const char* word : words) {
        SCOPED_TRACE(word);
        // Both outputs start at -42 so a rejected word can be seen to leave the value untouched.
        double got = -42.0;
        double want = -42.0;
        const char* got_end = next_line_double(word, &got);
        const char* want_end = reference_double(word, &want);
        ASSERT_EQ(got_end, want_end);
        if (want_end) {
            // Bits are compared rather than values so that -0.0 against 0.0, or a one-ulp rounding
            // difference, still fails.
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " vs " << want;
        } else {
            EXPECT_EQ(got, -42.0);
        }
    }
}

TEST(NextLineDouble, WalksALineOfValues)
{
    const char* line = "0.1 -2.5e1 3";
    double v[3] = {};
    const char* s = line;
    for (double& x : v)
        s = next_line_double(s, &x);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(*s, '\0');
    EXPECT_EQ(v[0], 0.1);
    EXPECT_EQ(v[1], -25.0);
    EXPECT_EQ(v[2], 3.0);
    // After the third value only the terminator is left, so a further read finds no word and
    // returns null.
    EXPECT_EQ(next_line_double(s, &v[0]), nullptr);
}

}  // namespace
