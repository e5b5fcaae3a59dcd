/*
 * Tests the text helpers: bounded C-string copying, replacing, wrapping and trimming, clan-name
 * splitting, row and line splitting, number parsing and formatting, fixed-point wire blocks,
 * UTF-16 string functions, and conversions between UTF-8, the locale's multibyte text and UTF-16,
 * plus reading lines of data/intl/menu.txt. Most tests fill destination buffers with a marker
 * value ('Z', 0xAB, 77, -7, -9) first, so the expectations prove which bytes a function writes and
 * where it stops. ThreadLocale switches the calling thread's locale for locale-sensitive cases,
 * and ReadMenuLine runs each test in a fresh directory it builds and removes.
 */
#include <gtest/gtest.h>

#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulation/text.h"

namespace {

// A terminated UTF-16 buffer from a literal.
std::vector<uint16_t> W(const std::u16string& s)
{
    // The literal's units are copied as they are and a 0 unit is appended, giving the terminated
    // strings the utf16 functions take.
    std::vector<uint16_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

// Reads units up to the first 0; a null pointer gives an empty string.
std::u16string U(const uint16_t* s)
{
    std::u16string r;
    for (; s && *s; s++)
        r.push_back((char16_t)*s);
    return r;
}

// A little-endian wire word, built byte by byte whatever the host order.
uint32_t wire(int32_t v)
{
    // The least significant byte goes first in memory and memcpy reads the bytes back in host
    // order, so w equals u on a little-endian host and is byte-swapped on a big-endian one;
    // 0x01020304 is laid out as 04 03 02 01.
    uint32_t u = (uint32_t)v;
    unsigned char b[4] = {(unsigned char)u, (unsigned char)(u >> 8), (unsigned char)(u >> 16),
                          (unsigned char)(u >> 24)};
    uint32_t w;
    memcpy(&w, b, 4);
    return w;
}

// Runs a block of code with a thread locale, then restores the old one.
struct ThreadLocale {
    locale_t loc;
    locale_t old;
    // If newlocale fails, loc stays null, the thread keeps its locale and the destructor does
    // nothing; tests that need the locale check loc.
    explicit ThreadLocale(const char* name) : loc(newlocale(LC_ALL_MASK, name, (locale_t)0)), old((locale_t)0)
    {
        if (loc)
            old = uselocale(loc);
    }
    ~ThreadLocale()
    {
        if (loc) {
            // The previous locale is restored before the new one is freed, since the new one is in
            // use until then.
            uselocale(old);
            freelocale(loc);
        }
    }
};

TEST(TmpSprintf, TwoBuffersInTurn)
{
    // tmp_sprintf alternates between two buffers: the third call reuses the first buffer and
    // overwrites its text, while the second call's text survives.
    char* a = tmp_sprintf("first %d", 1);
    char* b = tmp_sprintf("second %s", "x");
    EXPECT_NE(a, b);
    EXPECT_STREQ(a, "first 1");
    EXPECT_STREQ(b, "second x");
    char* c = tmp_sprintf("third %.2f", 1.5);
    EXPECT_EQ(c, a);
    EXPECT_STREQ(a, "third 1.50");
    EXPECT_STREQ(b, "second x");
}

TEST(TmpSprintf, LongTextIsCutAndTerminated)
{
    std::string big(TMP_SPRINTF_SIZE + 100, 'q');
    char* r = tmp_sprintf("%s", big.c_str());
    // Text longer than the buffer is cut to TMP_SPRINTF_SIZE - 1 characters and still terminated.
    EXPECT_EQ(strlen(r), (size_t)TMP_SPRINTF_SIZE - 1);
}

TEST(TmpSprintf, DecimalPointIgnoresThreadLocale)
{
    // The thread runs under C.UTF-8 while formatting, and the point must stay '.'.
    ThreadLocale utf8("C.UTF-8");
    EXPECT_STREQ(tmp_sprintf("%.3f", 0.25), "0.250");
}

TEST(NStrncpyz, CopiesAtMostSizeMinusOneAndZeroFills)
{
    // n_strncpyz writes at most size - 1 characters, zero-fills the rest of the first size bytes
    // and never touches dst[size]; size 1 gives an empty string.
    struct Row {
        const char* src;
        int size;
        const char* expected;
    } rows[] = {
        {"abcdef", 4, "abc"}, {"abc", 4, "abc"}, {"ab", 6, "ab"}, {"abc", 1, ""}, {"", 3, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.src) + " size " + std::to_string(r.size));
        char dst[16];
        // The 'Z' fill shows which bytes were written.
        memset(dst, 'Z', sizeof dst);
        n_strncpyz(dst, r.src, r.size);
        EXPECT_STREQ(dst, r.expected);
        for (int i = (int)strlen(r.expected); i < r.size; i++)
            EXPECT_EQ(dst[i], 0) << i;
        EXPECT_EQ(dst[r.size], 'Z');
    }
}

TEST(NStrncpyz, RefusedArgumentsCopyNothing)
{
    char dst[4] = {'Z', 'Z', 'Z', 'Z'};
    testing::internal::CaptureStderr();
    // Size below 1 and a null source each print an exact message to stderr and leave dst as it
    // was; a null destination is refused too, its message captured and dropped.
    n_strncpyz(dst, "abc", 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "n_strncpyz: destsize < 1");
    testing::internal::CaptureStderr();
    n_strncpyz(dst, nullptr, 4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "n_strncpyz: NULL src");
    testing::internal::CaptureStderr();
    n_strncpyz(nullptr, "abc", 4);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(memcmp(dst, "ZZZZ", 4), 0);
}

TEST(StrReplaceAll, ReplacesLeftToRightWithinSize)
{
    // Matches are replaced left to right without overlapping, so "aaa" with "aa" gives "Xa"; an
    // empty pattern copies the text unchanged. size counts the terminator, so 5 keeps "xLON" of
    // "xLONGx". The result is the length written.
    struct Row {
        const char* src;
        const char* pattern;
        const char* rep;
        int size;
        const char* expected;
    } rows[] = {
        {"a.b.c", ".", "::", 32, "a::b::c"}, {"aaa", "aa", "X", 32, "Xa"},    {"abc", "", "X", 32, "abc"},
        {"abc", "z", "X", 32, "abc"},        {"xax", "a", "LONG", 5, "xLON"}, {"%name%", "%name%", "", 32, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.src);
        char dst[33];
        memset(dst, 'Z', sizeof dst);
        int n = str_replace_all(dst, r.src, r.pattern, r.rep, r.size);
        EXPECT_STREQ(dst, r.expected);
        EXPECT_EQ(n, (int)strlen(r.expected));
    }
}

TEST(WordWrap, BreaksAtTheFirstBlankPastWidth)
{
    // The character count restarts at each line start; once a line holds width characters the next
    // blank becomes a newline, so "abc def ghi" with width 5 keeps the blank at 3 and breaks at 7.
    // size bounds the output with its terminator, and size 1 leaves only the terminator.
    struct Row {
        const char* src;
        int width;
        int size;
        const char* expected;
    } rows[] = {
        {"abc def ghi", 5, 64, "abc def\nghi"},
        {"ab cd ef", 2, 64, "ab\ncd\nef"},
        {"a\nbcdef gh", 3, 64, "a\nbcdef\ngh"},
        {"abc def", 10, 64, "abc def"},
        {"abc def", 2, 4, "abc"},
        {"abc", 5, 1, ""},
        {"", 5, 8, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.src);
        char dst[64];
        memset(dst, 'Z', sizeof dst);
        word_wrap(r.src, r.width, dst, r.size);
        EXPECT_STREQ(dst, r.expected);
    }
}

TEST(MaskText, OneMaskPerCharacterUpTo127)
{
    std::string long_text(200, 'p');
    // One mask character per input character, capped at 127; empty and null input both give an
    // empty string.
    EXPECT_EQ(std::string(mask_text(long_text.c_str(), '*')), std::string(127, '*'));
    EXPECT_STREQ(mask_text("abc", '#'), "###");
    EXPECT_STREQ(mask_text("", '*'), "");
    EXPECT_STREQ(mask_text(nullptr, '*'), "");
}

TEST(SmallHelpers, YesNoAndZero)
{
    EXPECT_STREQ(yes_no_text(6, 2), "Yes");
    EXPECT_STREQ(yes_no_text(4, 2), "No");
    EXPECT_EQ(always_zero(), 0);
}

TEST(TextPadCopy, PadsToWidthWithinSize)
{
    // text_pad_copy pads with blanks up to width but never cuts a longer text to width; only size,
    // counting the terminator, cuts. A null source is padded like empty text. The result is the
    // length written.
    struct Row {
        const char* src;
        int size;
        int width;
        const char* expected;
    } rows[] = {
        {"ab", 16, 5, "ab   "},  {"abcdef", 16, 3, "abcdef"}, {"ab", 4, 10, "ab "},
        {"abcdef", 4, 2, "abc"}, {nullptr, 8, 2, "  "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.src ? r.src : "(null)");
        char dst[17];
        memset(dst, 'Z', sizeof dst);
        int n = text_pad_copy(r.src, dst, r.size, r.width);
        EXPECT_STREQ(dst, r.expected);
        EXPECT_EQ(n, (int)strlen(r.expected));
    }
}

TEST(StrTrim, CutsTailAndSkipsLeadingBlanks)
{
    // str_trim cuts trailing blanks, tabs, CR and LF and returns a pointer past leading blanks and
    // tabs, though a leading newline is kept. str_trim_quotes also drops one pair of double quotes
    // around what remains, so a text of just two quotes becomes empty. A null input returns null.
    struct Row {
        const char* in;
        bool quotes;
        const char* expected;
    } rows[] = {
        {"  \tab \r\n", false, "ab"}, {"\nab ", false, "\nab"}, {"   ", false, ""},           {"", false, ""},
        {"a b", false, "a b"},        {"\"x y\"", true, "x y"}, {" \t\"v\" \r\n", true, "v"}, {"\"\"", true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        // A blank just before the string must survive: trimming stops at the string's start.
        char buf[40] = " ";
        strcpy(buf + 1, r.in);
        char* out = r.quotes ? str_trim_quotes(buf + 1) : str_trim(buf + 1);
        EXPECT_STREQ(out, r.expected);
        EXPECT_EQ(buf[0], ' ');
    }
    EXPECT_EQ(str_trim(nullptr), nullptr);
}

TEST(Utf16Rtrim, TrimsUnitsAndStaysInsideTheString)
{
    // utf16_rtrim treats units as str_trim treats bytes: trailing blanks, tabs, CR and LF go,
    // leading blanks and tabs are skipped, a leading newline stays, and non-ASCII units such as
    // U+00E9 are kept.
    struct Row {
        std::u16string in;
        std::u16string expected;
    } rows[] = {
        {u"   ", u""},
        {u"\t h\u00e9 \r\n", u"h\u00e9"},
        {u"\nx", u"\nx"},
        {u"", u""},
    };
    for (const Row& r : rows) {
        // A blank is placed before the string so the check on buf[0] proves trimming never moves
        // before the start.
        std::vector<uint16_t> buf = W(u" " + r.in);
        uint16_t* out = utf16_rtrim(buf.data() + 1);
        EXPECT_EQ(U(out), r.expected);
        EXPECT_EQ(buf[0], u' ');
    }
}

TEST(CaseAndBlanks, AsciiOnlyAndRunsCollapsed)
{
    // Only ASCII letters change case; the two UTF-8 bytes of e acute pass through unchanged.
    char s[] = "aZ9 \xc3\xa9x";
    EXPECT_STREQ(str_toupper(s), "AZ9 \xc3\xa9X");
    EXPECT_STREQ(str_tolower(s), "az9 \xc3\xa9x");

    char t[] = "  a   b c  ";
    // Each run of spaces becomes one space, including the runs at both ends, which are kept rather
    // than removed.
    text_collapse_blanks(t);
    EXPECT_STREQ(t, " a b c ");

    std::vector<uint16_t> w = W(u"x  \u00e9   y");
    // The UTF-16 form collapses runs the same way around non-ASCII units.
    utf16_collapse_blanks(w.data());
    EXPECT_EQ(U(w.data()), u"x \u00e9 y");

    char dst[8];
    // copy_collapse_blanks returns the length written; size 6 keeps 5 characters, so the collapsed
    // "abc defghij" stops at "abc d".
    EXPECT_EQ(copy_collapse_blanks(dst, "a    b   c", sizeof dst), 5);
    EXPECT_STREQ(dst, "a b c");
    EXPECT_EQ(copy_collapse_blanks(dst, "abc  defghij", 6), 5);
    EXPECT_STREQ(dst, "abc d");
}

TEST(TextCutTail, CutsOnlyWhenLongEnough)
{
    // text_cut_tail removes the last n characters and returns 1 when the text has at least n; a
    // shorter text or a negative n returns 0 and is left as it is. "ab" with 2 becomes empty.
    struct Row {
        std::string in;
        int n;
        int result;
        std::string expected;
    } rows[] = {
        {"abcdef", 2, 1, "abcd"}, {"ab", 2, 1, ""},
        {"ab", 3, 0, "ab"},       {std::string(300, 'x'), 10, 1, std::string(290, 'x')},
        {"ab", -1, 0, "ab"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in.size());
        std::vector<char> buf(r.in.begin(), r.in.end());
        buf.push_back(0);
        EXPECT_EQ(text_cut_tail(buf.data(), r.n), r.result);
        EXPECT_EQ(std::string(buf.data()), r.expected);
    }
}

TEST(SanitizeName, DropsTheSetKeepingOrder)
{
    // Each character of the second row's set is removed wherever it appears and the rest keep
    // their order; letters, digits, '_' and '-' stay.
    struct Row {
        const char* in;
        const char* expected;
    } rows[] = {
        {"a b.c/d", "abcd"},
        {"~!./\\*&| +':;<>", ""},
        {"x~y~~z", "xyz"},
        {"Name_1-2", "Name_1-2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        char buf[40];
        strcpy(buf, r.in);
        EXPECT_STREQ(sanitize_name(buf), r.expected);
    }
}

TEST(Checks, PrintableSingleBitAlnum)
{
    // is_printable_ascii accepts only bytes from the blank to '~': tab, DEL and UTF-8 bytes fail,
    // the empty string passes and null fails.
    EXPECT_EQ(is_printable_ascii("Hello ~"), 1);
    EXPECT_EQ(is_printable_ascii(""), 1);
    EXPECT_EQ(is_printable_ascii(nullptr), 0);
    EXPECT_EQ(is_printable_ascii("tab\there"), 0);
    EXPECT_EQ(is_printable_ascii("caf\xc3\xa9"), 0);
    EXPECT_EQ(is_printable_ascii("\x7f"), 0);

    // is_single_bit is 1 for positive powers of two only; INT32_MIN, a lone sign bit, gives 0 like
    // 0, -1 and 96.
    struct Bits {
        int32_t v;
        int expected;
    } bits[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {0x40000000, 1}, {INT32_MIN, 0}, {-1, 0}, {96, 0}};
    for (const Bits& b : bits)
        EXPECT_EQ(is_single_bit(b.v), b.expected) << b.v;

    // utf16_is_alnum accepts ASCII letters and digits only; '_' and non-ASCII letters such as
    // U+00E9 are rejected.
    EXPECT_EQ(utf16_is_alnum(u'a'), 1);
    EXPECT_EQ(utf16_is_alnum(u'Z'), 1);
    EXPECT_EQ(utf16_is_alnum(u'7'), 1);
    EXPECT_EQ(utf16_is_alnum(u'_'), 0);
    EXPECT_EQ(utf16_is_alnum(u'\u00e9'), 0);
    EXPECT_EQ(utf16_is_alnum(u'@'), 0);
}

TEST(SplitClanName, TagNeedsContentAndATail)
{
    // A tag opens with any of ( [ { and closes with any of ) ] }, matching or not, and text before
    // the opener is dropped. Without content in the tag or text after it, or in "a]b[c]d" where a
    // closing bracket comes first, clan is empty and plain keeps the whole name. size bounds both
    // outputs with their terminators, so size 4 keeps "abc" and "Lon", and index size is never
    // written.
    struct Row {
        const char* name;
        int size;
        const char* clan;
        const char* plain;
    } rows[] = {
        {"[abc]Def", 32, "abc", "Def"},
        {"[]x", 32, "", "[]x"},
        {"[abc]", 32, "", "[abc]"},
        {"x", 32, "", "x"},
        {"(ab}cd", 32, "ab", "cd"},
        {"pre{t)post", 32, "t", "post"},
        {"a]b[c]d", 32, "", "a]b[c]d"},
        {"[abcdef]Longname", 4, "abc", "Lon"},
        {"", 32, "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        char clan[33], plain[33];
        memset(clan, 'Z', sizeof clan);
        memset(plain, 'Z', sizeof plain);
        split_clan_name(r.name, r.size, clan, plain);
        EXPECT_STREQ(clan, r.clan);
        EXPECT_STREQ(plain, r.plain);
        EXPECT_EQ(clan[r.size], 'Z');
        EXPECT_EQ(plain[r.size], 'Z');
    }
}

TEST(SplitClanName, LowerFormAndNull)
{
    char clan[32], plain[32];
    // The lower form lowers the plain name only; the tag keeps its case.
    split_clan_name_lower("{Tag}NaMe", 32, clan, plain);
    EXPECT_STREQ(clan, "Tag");
    EXPECT_STREQ(plain, "name");
    // A null name leaves both outputs empty.
    split_clan_name(nullptr, 32, clan, plain);
    EXPECT_STREQ(clan, "");
    EXPECT_STREQ(plain, "");
}

TEST(StripClanTag, OnlySquareTagsWithContentAndTail)
{
    // strip_clan_tag removes only a square-bracket tag together with its brackets, keeping text
    // before and after it, as "a[bc]d" becoming "ad" shows; an empty tag, a tag with nothing after
    // it, round brackets or a closing bracket first leave the text unchanged.
    struct Row {
        const char* in;
        const char* expected;
    } rows[] = {
        {"[x]y", "y"}, {"[x]", "[x]"}, {"[]y", "[]y"}, {"a[bc]d", "ad"}, {"(x)y", "(x)y"}, {"x]y[", "x]y["},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        char buf[32];
        strcpy(buf, r.in);
        strip_clan_tag(buf);
        EXPECT_STREQ(buf, r.expected);
    }
}

// One split_text_rows case; first and limit are passed through and result is the expected return
// value.
struct RowsCase {
    const char* text;
    int first;
    int limit;
    int result;
    std::vector<std::string> rows;  // rows first.. as expected, the emptied one included
};

TEST(SplitTextRows, FillsRowsAndEmptiesTheNext)
{
    std::string longline(40, 'L');
    // Tabs and newlines both end a row. Rows are written from first up to before limit, and the
    // row after the last written one is emptied: "a\nb" fills rows 0 and 1, empties 2 and returns
    // 3, while empty text or a lone newline empties row first and returns 0. A line longer than a
    // row is cut to what the row holds, here 31 characters, not carried on. With first and limit
    // both 3, only row 3 is emptied and 4 is returned.
    RowsCase cases[] = {
        {"a\nb", 0, 10, 3, {"a", "b", ""}},
        {"\n", 0, 10, 0, {""}},
        {"", 0, 10, 0, {""}},
        {"one\ttwo\nthree", 2, 10, 6, {"one", "two", "three", ""}},
        {"a\nb\nc\nd", 0, 2, 3, {"a", "b", ""}},
        {longline.c_str(), 0, 4, 2, {std::string(31, 'L'), ""}},
        {"a", 3, 3, 4, {""}},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.text);
        char rows[12][TEXT_ROW_SIZE];
        memset(rows, 'Z', sizeof rows);
        // Each row is terminated at its last byte so the string reads in the checks stay inside
        // the row where nothing was written.
        for (auto& r : rows)
            r[TEXT_ROW_SIZE - 1] = 0;
        EXPECT_EQ(split_text_rows(c.text, rows, c.first, c.limit), c.result);
        for (size_t i = 0; i < c.rows.size(); i++)
            EXPECT_EQ(std::string(rows[c.first + i]), c.rows[i]) << i;
        // Rows before first and past the emptied one are untouched.
        for (int i = 0; i < c.first; i++)
            EXPECT_EQ(rows[i][0], 'Z');
        // The row after the emptied one keeps its fill.
        EXPECT_EQ(rows[c.first + c.rows.size()][0], 'Z');
    }
    char rows[2][TEXT_ROW_SIZE];
    // A first past limit, or below 0, is refused with 0.
    EXPECT_EQ(split_text_rows("a", rows, 3, 1), 0);
    EXPECT_EQ(split_text_rows("a", rows, -1, 1), 0);
}

TEST(SplitColoredRows, WordInRowLastDigitAsColour)
{
    char rows[8][TEXT_ROW_SIZE];
    int colors[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    memset(rows, 'Z', sizeof rows);
    // Rows end at tabs and newlines; each row keeps its first word, and a one-digit last word sets
    // that row's colour. "ann x" gets 0 since its last word is no number, "cid 1 2" takes the last
    // digit 2, and "eve", a single word, leaves its colour at -1. The result 5 counts the four
    // rows plus the emptied fifth.
    int n = split_colored_rows("bob 3\tann x\ncid 1 2\neve", rows, colors, 0, 7);
    EXPECT_EQ(n, 5);
    const char* names[] = {"bob", "ann", "cid", "eve", ""};
    for (int i = 0; i < 5; i++)
        EXPECT_STREQ(rows[i], names[i]) << i;
    EXPECT_EQ(colors[0], 3);
    EXPECT_EQ(colors[1], 0);
    EXPECT_EQ(colors[2], 2);
    EXPECT_EQ(colors[3], -1);
}

TEST(SplitTextLines, BreaksAtLinesAndWrapsAtTheLastBlankWithinWidth)
{
    // Both CR and LF end a line, so CR LF leaves an empty line between "two" and "x"; lines after
    // the text are emptied up to count, and the result counts lines up to the last one with text.
    // A single word longer than width stays whole on its line, and lines from count on are never
    // touched.
    struct Row {
        const char* src;
        int width;
        int count;
        int result;
        std::vector<std::string> lines;
    } rows[] = {
        {"one\ntwo\r\nx", 80, 6, 4, {"one", "two", "", "x", "", ""}},
        {"aaa bbb ccc ddd", 8, 4, 2, {"aaa bbb", "ccc ddd", "", ""}},
        {"aa bb cc dd ee", 5, 5, 2, {"aa bb", "cc dd ee", "", "", ""}},
        {"averyverylongword and more", 5, 4, 2, {"averyverylongword", "and more", "", ""}},
        {"a\nb\nc\nd", 80, 2, 2, {"a", "b"}},
        {"", 80, 2, 0, {"", ""}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.src);
        char lines[6][TEXT_LINE_SIZE];
        memset(lines, 'Z', sizeof lines);
        EXPECT_EQ(split_text_lines(r.src, r.width, lines, r.count), r.result);
        for (size_t i = 0; i < r.lines.size(); i++)
            EXPECT_EQ(std::string(lines[i]), r.lines[i]) << i;
        // Line index count lies past what the call may use, so its fill must survive.
        if (r.count < 6) {
            EXPECT_EQ(lines[r.count][0], 'Z');
        }
    }
}

TEST(SplitTextLines, OverlongLineIsBrokenNotLost)
{
    std::string word(300, 'w');
    char lines[3][TEXT_LINE_SIZE];
    // A 300-character word is split at TEXT_LINE_SIZE - 1 characters into two lines, with every
    // character kept.
    EXPECT_EQ(split_text_lines(word.c_str(), 400, lines, 3), 2);
    EXPECT_EQ(strlen(lines[0]) + strlen(lines[1]), 300u);
    EXPECT_EQ(strlen(lines[0]), (size_t)TEXT_LINE_SIZE - 1);
}

TEST(SplitAtTab, CopiesTheHeadAndReturnsTheRestIndex)
{
    // split_at_tab copies the text before the first tab into dst, bounded by size with its
    // terminator, and returns the index just past the tab, or 0 when there is none. The index
    // ignores truncation: "longkey" then tab and "v" with size 4 copies "lon" yet returns 8.
    struct Row {
        const char* src;
        int size;
        const char* head;
        int result;
    } rows[] = {
        {"key\tvalue", 16, "key", 4},
        {"novalue", 16, "novalue", 0},
        {"\tx", 16, "", 1},
        {"longkey\tv", 4, "lon", 8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.src);
        char dst[16];
        EXPECT_EQ(split_at_tab(r.src, dst, r.size), r.result);
        EXPECT_STREQ(dst, r.head);
    }
    char dst[4] = "zz";
    // A null source returns 0 and empties dst.
    EXPECT_EQ(split_at_tab(nullptr, dst, 4), 0);
    EXPECT_STREQ(dst, "");
}

TEST(FindLink, HttpFirstThenWww)
{
    struct Row {
        const char* text;
        int start;
        int end;
    } rows[] = {
        {"see www.x now", 4, 8},  {"www.x", 0, 4},         {"www.a then http://b.c d", 11, 20},
        {"go http://x.y", 3, 12}, {"nothing here", -1, 0}, {"", -1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        int s = 99, e = 99;
        EXPECT_EQ(find_link(r.text, &s, &e), r.end);
        EXPECT_EQ(s, r.start);
        EXPECT_EQ(e, r.end);
        // The same text widened unit by unit must give the same indices from the UTF-16 form.
        std::u16string w16(r.text, r.text + strlen(r.text));
        std::vector<uint16_t> w = W(w16);
        s = 99, e = 99;
        EXPECT_EQ(utf16_find_link(w.data(), &s, &e), r.end);
        EXPECT_EQ(s, r.start);
        EXPECT_EQ(e, r.end);
    }
}

TEST(ParseIntList, ReadsUntilTheFirstNonNumber)
{
    // Values are read across blanks and tabs until n are read, a non-number appears or a newline
    // is reached; unread slots up to n are zeroed, values[n] is never written, and out-of-range
    // numbers clamp to INT_MAX or INT_MIN. The count is the number of values read, so a leading
    // newline gives 0.
    struct Row {
        const char* line;
        int n;
        int count;
        std::vector<int> values;
    } rows[] = {
        {"1 -2 3", 3, 3, {1, -2, 3}},
        {"", 3, 0, {0, 0, 0}},
        {"\n5", 2, 0, {0, 0}},
        {"1 x 3", 3, 1, {1, 0, 0}},
        {"4 5 6 7", 2, 2, {4, 5}},
        {"8\n9", 2, 1, {8, 0}},
        {"  10\t20  ", 3, 2, {10, 20, 0}},
        {"99999999999 -99999999999", 2, 2, {INT_MAX, INT_MIN}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        int values[4] = {77, 77, 77, 77};
        EXPECT_EQ(parse_int_list(r.line, r.n, values), r.count);
        for (int i = 0; i < r.n; i++)
            EXPECT_EQ(values[i], r.values[i]) << i;
        EXPECT_EQ(values[r.n], 77);
    }
}

TEST(ParseIntPairs, CountsCompletePairsOnly)
{
    // Only complete pairs are counted: in "3 1 4" the 4 is still stored in pairs[1][0], but
    // pairs[1][1] stays untouched and the count is 1. The pair limit stops reading, and slots past
    // the read pairs are not zeroed.
    int pairs[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
    EXPECT_EQ(parse_int_pairs("3 1 4 2", 3, pairs), 2);
    EXPECT_EQ(pairs[0][0], 3);
    EXPECT_EQ(pairs[0][1], 1);
    EXPECT_EQ(pairs[1][0], 4);
    EXPECT_EQ(pairs[1][1], 2);
    EXPECT_EQ(pairs[2][0], -1);

    int odd[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
    EXPECT_EQ(parse_int_pairs("3 1 4", 3, odd), 1);
    EXPECT_EQ(odd[1][0], 4);
    EXPECT_EQ(odd[1][1], -1);

    int few[1][2] = {{-1, -1}};
    EXPECT_EQ(parse_int_pairs("1 2 3 4", 1, few), 1);
    EXPECT_EQ(few[0][1], 2);
}

TEST(ParseIntListSep, SeparatedValuesZeroFilled)
{
    // Values are split at sep with blanks around them allowed; a trailing separator ends the list
    // cleanly, while an empty field or a different separator stops reading. Slots up to n are
    // zero-filled and values[n] is kept.
    struct Row {
        const char* line;
        char sep;
        int n;
        int count;
        std::vector<int> values;
    } rows[] = {
        {"1,2,3", ',', 4, 3, {1, 2, 3, 0}},  {"1,2,3,", ',', 4, 3, {1, 2, 3, 0}}, {"", ',', 2, 0, {0, 0}},
        {"1,2,3,4,5", ',', 3, 3, {1, 2, 3}}, {"7 , -8", ',', 2, 2, {7, -8}},      {"1;2", ',', 2, 1, {1, 0}},
        {"5 6", ' ', 2, 2, {5, 6}},          {"1,,3", ',', 3, 1, {1, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        int values[5] = {77, 77, 77, 77, 77};
        EXPECT_EQ(parse_int_list_sep(r.line, r.sep, r.n, values), r.count);
        for (int i = 0; i < r.n; i++)
            EXPECT_EQ(values[i], r.values[i]) << i;
        EXPECT_EQ(values[r.n], 77);
    }
}

TEST(ParseDoubles, ListsStopAtTheLineAndRefuseNonFinite)
{
    // The double and float forms share the rules: reading stops at a non-number, a newline or a
    // value that is not finite, so a leading nan gives 0. Unlike parse_int_list, unread slots are
    // not zeroed and keep -7.
    struct Row {
        const char* line;
        int n;
        int count;
        std::vector<double> values;  // the rest stays at -7
    } rows[] = {
        {"1.5 -2e3 0.25", 3, 3, {1.5, -2000.0, 0.25}},
        {"1.5 x 2", 3, 1, {1.5}},
        {"nan 1", 2, 0, {}},
        {"1 inf", 2, 1, {1.0}},
        {"3\n4", 2, 1, {3.0}},
        {"1 2 3", 2, 2, {1.0, 2.0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        double d[4] = {-7, -7, -7, -7};
        float f[4] = {-7, -7, -7, -7};
        EXPECT_EQ(parse_double_list(r.line, r.n, d), r.count);
        EXPECT_EQ(parse_float_list(r.line, r.n, f), r.count);
        for (int i = 0; i < 4; i++) {
            double want = i < (int)r.values.size() ? r.values[i] : -7.0;
            EXPECT_EQ(d[i], want) << i;
            EXPECT_EQ(f[i], (float)want) << i;
        }
    }
}

TEST(ParseDoubles, TriplesQuadruplesAndFixedCounts)
{
    double v[3][3] = {};
    // Two triples are read and the pointer returned is to the rest, its blank included.
    const char* rest = parse_vec3_list("1 2 3 4 5 6 7", 2, v);
    EXPECT_EQ(v[0][0], 1.0);
    EXPECT_EQ(v[1][2], 6.0);
    EXPECT_STREQ(rest, " 7");

    double q[2][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}};
    // The second quaternion gets only 0.5 and 0.5; its last two members keep -1.
    rest = parse_quat_list("1 0 0 0 0.5 0.5", 2, q);
    EXPECT_EQ(q[0][0], 1.0);
    EXPECT_EQ(q[1][1], 0.5);
    EXPECT_EQ(q[1][2], -1.0);
    EXPECT_STREQ(rest, "");

    double e[4] = {-1, -1, -1, -1};
    // Values the text lacks are set to 0 up to the fixed count, not left as they were.
    rest = parse_double_n("0.5 1.5", 4, e);
    EXPECT_EQ(e[0], 0.5);
    EXPECT_EQ(e[1], 1.5);
    EXPECT_EQ(e[2], 0.0);
    EXPECT_EQ(e[3], 0.0);
    EXPECT_STREQ(rest, "");
}

TEST(NextToken, ReadsOneWordAndReportsFailure)
{
    // next_int_token skips leading blanks, reads a decimal or 0x hexadecimal integer, and returns
    // the text past the rest of that word and the following blanks: "7up next" gives 7 and "next".
    // On failure error is 1 and the text comes back from where the word began, or empty when only
    // blanks were left.
    struct Row {
        const char* s;
        int error;
        int value;
        const char* rest;
    } rows[] = {
        {"  12  34", 0, 12, "34"}, {"0x10 y", 0, 16, "y"}, {"-5", 0, -5, ""},
        {"abc 1", 1, 0, "abc 1"},  {"   ", 1, 0, ""},      {"7up next", 0, 7, "next"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.s);
        int value = 0, error = -1;
        const char* rest = next_int_token(r.s, &value, &error);
        EXPECT_EQ(error, r.error);
        if (!r.error) {
            EXPECT_EQ(value, r.value);
        }
        EXPECT_STREQ(rest, r.rest);
    }
    float f = 0;
    int error = -1;
    EXPECT_STREQ(next_float_token(" 1.25 x", &f, &error), "x");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(f, 1.25f);
    // A nan is refused like a word that is no number, and the text comes back unchanged.
    EXPECT_STREQ(next_float_token("nan x", &f, &error), "nan x");
    EXPECT_EQ(error, 1);
    std::string huge = std::string(400, '9');
    int big = 0;
    // Overlong digits clamp to INT_MAX without reporting an error.
    next_int_token(huge.c_str(), &big, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(big, INT_MAX);
}

TEST(FormatIntList, WholeValuesThatFit)
{
    // format_int_list writes values separated by single blanks and drops any value that would not
    // fit whole within size - 1 characters; it returns the length and never writes buf[size]. Size
    // 9 holds "1 22 333" with its terminator, size 8 only "1 22".
    const int v[] = {1, 22, 333};
    struct Row {
        int n;
        int size;
        const char* expected;
    } rows[] = {
        {3, 32, "1 22 333"}, {3, 9, "1 22 333"}, {3, 8, "1 22"}, {3, 2, "1"}, {3, 1, ""}, {0, 32, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.size);
        char buf[33];
        memset(buf, 'Z', sizeof buf);
        EXPECT_EQ(format_int_list(buf, r.size, v, r.n), (int)strlen(r.expected));
        EXPECT_STREQ(buf, r.expected);
        EXPECT_EQ(buf[r.size], 'Z');
    }
    const int neg[] = {-5, 0};
    char buf[16];
    format_int_list(buf, sizeof buf, neg, 2);
    EXPECT_STREQ(buf, "-5 0");
}

TEST(FixedPoint, MicroUnitsTruncateAndClamp)
{
    // to_fixed_micro scales by one million and truncates toward zero, so 0.0000019 gives 1 and
    // -0.0000019 gives -1; results beyond int32 clamp to its ends and NaN gives 0.
    // from_fixed_micro divides back, and -3.25 survives the round trip exactly.
    struct Row {
        double x;
        int32_t fixed;
    } rows[] = {
        {1.5, 1500000}, {-1.5, -1500000},  {0.0000019, 1},     {-0.0000019, -1},
        {0.0, 0},       {1e10, INT32_MAX}, {-1e10, INT32_MIN}, {NAN, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x);
        EXPECT_EQ(to_fixed_micro(r.x), r.fixed);
    }
    EXPECT_DOUBLE_EQ(from_fixed_micro(1500000), 1.5);
    EXPECT_DOUBLE_EQ(from_fixed_micro(-250000), -0.25);
    EXPECT_EQ(from_fixed_micro(to_fixed_micro(-3.25)), -3.25);
}

TEST(ProtocolBlocks, WordsToHostOrder)
{
    // words_host_order turns little-endian wire words into host order in place, keeping the sign
    // of -2.
    uint32_t words[2] = {wire(0x01020304), wire(-2)};
    words_host_order(words, 2);
    EXPECT_EQ(words[0], 0x01020304u);
    EXPECT_EQ((int32_t)words[1], -2);
}

TEST(ProtocolBlocks, Vec3AndQuatBlocksAreBounded)
{
    // block[0] declares a value count and the words after it are micro units, three per vector, so
    // 1000000 becomes 1.0. With 7 declared, two whole vectors are written and the seventh value is
    // not, so out[2] keeps -9 and 6 is returned.
    uint32_t block[8] = {wire(7), wire(1000000), wire(-2000000), wire(500000), wire(1), wire(2), wire(3), wire(99)};
    double out[3][3];
    for (auto& t : out)
        t[0] = t[1] = t[2] = -9;
    EXPECT_EQ(unpack_p_vec3(block, 8, out, 3), 6);
    EXPECT_DOUBLE_EQ(out[0][0], 1.0);
    EXPECT_DOUBLE_EQ(out[0][1], -2.0);
    EXPECT_DOUBLE_EQ(out[0][2], 0.5);
    EXPECT_DOUBLE_EQ(out[1][2], 0.000003);
    EXPECT_EQ(out[2][0], -9);

    // Each case rewrites only the declared count. A declared count below 3 or an empty block
    // writes nothing, the words the block holds and the room in out cap the rest, and the touched
    // count proves the result equals the number of doubles written.
    struct Bound {
        int32_t declared;
        int block_words;
        int out_count;
        int written;
    } bounds[] = {{1, 8, 3, 0}, {0, 8, 3, 0}, {-5, 8, 3, 0}, {1000, 8, 3, 7}, {7, 4, 3, 3}, {7, 8, 1, 3}, {7, 0, 3, 0}};
    for (const Bound& b : bounds) {
        SCOPED_TRACE(b.declared);
        block[0] = wire(b.declared);
        double o[3][3];
        for (auto& t : o)
            t[0] = t[1] = t[2] = -9;
        EXPECT_EQ(unpack_p_vec3(block, b.block_words, o, b.out_count), b.written);
        int touched = 0;
        for (auto& t : o)
            for (double x : t)
                touched += x != -9;
        EXPECT_EQ(touched, b.written);
    }

    block[0] = wire(9);
    double q[2][4];
    // Declared 9 with 8 words leaves 7 values: one whole quaternion and three members of the
    // second, in micro units.
    EXPECT_EQ(unpack_p_quat(block, 8, q, 2), 7);
    EXPECT_DOUBLE_EQ(q[0][3], 0.000001);
    EXPECT_DOUBLE_EQ(q[1][2], 0.000099);
}

TEST(ProtocolBlocks, EnvironmentRecord)
{
    // Thirteen words in order: three of position, four of quaternion, then two triples; word i
    // holds (i + 1) times 100000 micro units, so 0.1 times (i + 1).
    uint32_t rec[13];
    for (int i = 0; i < 13; i++)
        rec[i] = wire((i + 1) * 100000);
    double pos[3], quat[4], a[3], b[3];
    unpack_p_env(rec, pos, quat, a, b);
    EXPECT_DOUBLE_EQ(pos[0], 0.1);
    EXPECT_DOUBLE_EQ(pos[2], 0.3);
    EXPECT_DOUBLE_EQ(quat[0], 0.4);
    EXPECT_DOUBLE_EQ(quat[3], 0.7);
    EXPECT_DOUBLE_EQ(a[0], 0.8);
    EXPECT_DOUBLE_EQ(a[2], 1.0);
    EXPECT_DOUBLE_EQ(b[0], 1.1);
    EXPECT_DOUBLE_EQ(b[2], 1.3);
}

TEST(Utf16Basics, LengthCompareFind)
{
    // utf16_cmp returns 0 for equal strings and 1 otherwise, in either order, so it reports no
    // ordering; null compares equal to empty. utf16_cmp_text compares against a byte string.
    std::vector<uint16_t> ab = W(u"ab"), abc = W(u"abc"), empty = W(u"");
    EXPECT_EQ(utf16_len(nullptr), 0);
    EXPECT_EQ(utf16_len(abc.data()), 3);
    EXPECT_EQ(utf16_cmp(empty.data(), empty.data()), 0);
    EXPECT_EQ(utf16_cmp(nullptr, empty.data()), 0);
    EXPECT_EQ(utf16_cmp(ab.data(), abc.data()), 1);
    EXPECT_EQ(utf16_cmp(abc.data(), ab.data()), 1);
    EXPECT_EQ(utf16_cmp(ab.data(), W(u"ab").data()), 0);
    EXPECT_EQ(utf16_cmp_text(abc.data(), "abc"), 0);
    EXPECT_EQ(utf16_cmp_text(abc.data(), "abd"), 1);

    std::vector<uint16_t> hay = W(u"say http://x and http://y");
    // utf16_find returns the first match, the start of hay for an empty needle, and null for no
    // match or a null hay; in "aab" the match at 1 follows a failed start at 0.
    EXPECT_EQ(utf16_find(hay.data(), W(u"http").data()), hay.data() + 4);
    EXPECT_EQ(utf16_find(hay.data(), empty.data()), hay.data());
    EXPECT_EQ(utf16_find(hay.data(), W(u"ftp").data()), nullptr);
    EXPECT_EQ(utf16_find(nullptr, ab.data()), nullptr);
    std::vector<uint16_t> aab = W(u"aab");
    EXPECT_EQ(utf16_find(aab.data(), ab.data()), aab.data() + 1);
    EXPECT_EQ(utf16_find_text(hay.data(), "and"), hay.data() + 13);
    EXPECT_EQ(utf16_find_text(hay.data(), ""), hay.data());
}

TEST(Utf16Basics, AppendIsBounded)
{
    // utf16_append and utf16_append_text keep the result within size units including the
    // terminator and return the new length, so "defghij" fills only up to 7 units. A null source
    // leaves the text and returns its length.
    uint16_t buf[8] = {'a', 0};
    EXPECT_EQ(utf16_append(buf, W(u"bc").data(), 8), 3);
    EXPECT_EQ(U(buf), u"abc");
    EXPECT_EQ(utf16_append_text(buf, "defghij", 8), 7);
    EXPECT_EQ(U(buf), u"abcdefg");
    EXPECT_EQ(buf[7], 0);
    EXPECT_EQ(utf16_append(buf, nullptr, 8), 7);
}

TEST(Utf16Tok, SplitsLikeStrtok)
{
    // utf16_tok keeps its place between calls, like strtok: runs of delimiters are skipped, no
    // empty token is returned, and once the text ends further calls with null return null.
    std::vector<uint16_t> s = W(u",,ab,c;;d,");
    std::vector<uint16_t> delims = W(u",;");
    std::vector<std::u16string> got;
    for (uint16_t* t = utf16_tok(s.data(), delims.data()); t; t = utf16_tok(nullptr, delims.data()))
        got.push_back(U(t));
    EXPECT_EQ(got, (std::vector<std::u16string>{u"ab", u"c", u"d"}));
    EXPECT_EQ(utf16_tok(nullptr, delims.data()), nullptr);

    std::vector<uint16_t> t = W(u"x y  z");
    got.clear();
    // The text form takes its delimiters as a byte string.
    for (uint16_t* k = utf16_tok_text(t.data(), " "); k; k = utf16_tok_text(nullptr, " "))
        got.push_back(U(k));
    EXPECT_EQ(got, (std::vector<std::u16string>{u"x", u"y", u"z"}));

    std::vector<uint16_t> r = W(u"p:q");
    uint16_t* rest = nullptr;
    // utf16_tok_r keeps its place in rest instead, which is set to null once the text is used up.
    EXPECT_EQ(U(utf16_tok_r(r.data(), W(u":").data(), &rest)), u"p");
    EXPECT_EQ(U(utf16_tok_r(nullptr, W(u":").data(), &rest)), u"q");
    EXPECT_EQ(utf16_tok_r(nullptr, W(u":").data(), &rest), nullptr);
    EXPECT_EQ(rest, nullptr);
}

TEST(Utf8ToUtf16, DecodesByTheLeadByteAlone)
{
    // Each lead byte fixes the sequence length and the following bytes are taken for it. In the
    // Latin-1 row 0xE9 takes the blank and the 'o', giving 0x9 << 12 | 0x20 << 6 | 0x2F = U+982F,
    // and "k" follows. When fewer bytes remain than the lead needs, each byte becomes a unit of
    // its own, as a lone continuation byte does.
    struct Row {
        const char* name;
        std::string bytes;
        std::u16string expected;
    } rows[] = {
        {"e acute", "\xc3\xa9", u"\u00e9"},
        {"euro", "\xe2\x82\xac", u"\u20ac"},
        {"four-byte to a surrogate pair", "\xf0\x9f\x98\x80", u"\U0001F600"},
        {"mixed", "a\xc3\xa9z", u"a\u00e9z"},
        {"stray continuation", "a\x80z", u"a\u0080z"},
        // Continuation bytes are not checked: the lead byte takes the next bytes whatever they are.
        {"lead before ASCII",
         "\xc3"
         "Az",
         u"\u00c1z"},
        {"Latin-1 text", "caf\xe9 ok", u"caf\u982fk"},
        {"truncated at the end", "x\xe2\x82", u"x\u00e2\u0082"},
        {"truncated four-byte lead", "\xf8\xff", u"\u00f8\u00ff"},
        // No character of planes 1-16: one unit from the last three bytes.
        {"beyond U+10FFFF", "\xf5\x8a\x81\x82z", u"\ua042z"},
        {"lead above 0xF7", "\xf8\x9a\x81\x82", u"\ua042"},
        {"empty", "", u""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        uint16_t dst[16];
        memset(dst, 0xAB, sizeof dst);
        // The result is dst itself.
        EXPECT_EQ(utf8_to_utf16(dst, r.bytes.data(), (int)r.bytes.size(), 16), dst);
        EXPECT_EQ(U(dst), r.expected);
    }
}

TEST(Utf8ToUtf16, LongTextSizeAndNull)
{
    std::string text;
    // 300 ASCII characters in a 301-unit buffer must come through whole with the terminator.
    for (int i = 0; i < 300; i++)
        text.push_back((char)('a' + i % 26));
    std::vector<uint16_t> dst(301, 0xFFFF);
    utf8_to_utf16(dst.data(), text.data(), (int)text.size(), 301);
    EXPECT_EQ(U(dst.data()), std::u16string(text.begin(), text.end()));

    // A pair that would not fit whole is left out rather than split.
    uint16_t small[4] = {9, 9, 9, 9};
    utf8_to_utf16(small, "ab\xf0\x9f\x98\x80", 6, 4);
    EXPECT_EQ(U(small), u"ab");
    // Size 3 leaves room for two units and the terminator; small[3] is beyond size and keeps its
    // 9.
    utf8_to_utf16(small, "abcdef", 6, 3);
    EXPECT_EQ(U(small), u"ab");
    EXPECT_EQ(small[3], 9);

    uint16_t keep[2] = {'k', 0};
    // A null source leaves dst as it was.
    utf8_to_utf16(keep, nullptr, 3, 2);
    EXPECT_EQ(U(keep), u"k");
}

TEST(LocaleConversions, CLocaleKeepsAsciiAndStopsAtTheRest)
{
    uint16_t dst[8];
    memset(dst, 0xAB, sizeof dst);
    // Under the C locale text_to_utf16 converts ASCII, stops at the first other byte and returns
    // the units written.
    EXPECT_EQ(text_to_utf16(dst, "abc", 3, 8), 3);
    EXPECT_EQ(U(dst), u"abc");
    EXPECT_EQ(text_to_utf16(dst, "a\xe9z", 3, 8), 1);
    EXPECT_EQ(U(dst), u"a");
    // Size 4 holds three units and the terminator.
    EXPECT_EQ(text_to_utf16(dst, "abcdefghij", 10, 4), 3);
    EXPECT_EQ(U(dst), u"abc");
    // The terminator ends the text before the given length of 10.
    EXPECT_EQ(text_to_utf16(dst, "ab", 10, 8), 2);
    EXPECT_EQ(text_to_utf16(dst, "", 0, 8), 0);
    EXPECT_EQ(dst[0], 0);

    const uint16_t ucs2[] = {'h', 'i'};
    // ucs2_to_utf16 takes its length in bytes, so 4 bytes give 2 units, here laid out in host
    // order.
    EXPECT_EQ(ucs2_to_utf16(dst, reinterpret_cast<const char*>(ucs2), 4, 8), 2);
    EXPECT_EQ(U(dst), u"hi");

    char out[8];
    memset(out, 'Z', sizeof out);
    std::vector<uint16_t> hello = W(u"hello");
    // utf16_to_text converts up to n units, bounding the output by size with its terminator, so
    // size 3 gives "he".
    utf16_to_text(out, hello.data(), 5, 8);
    EXPECT_STREQ(out, "hello");
    utf16_to_text(out, hello.data(), 3, 8);
    EXPECT_STREQ(out, "hel");
    utf16_to_text(out, hello.data(), 5, 3);
    EXPECT_STREQ(out, "he");
    // What an earlier text left behind the cut never shows.
    memset(out, 'Z', sizeof out);
    // A unit outside ASCII ends the output under the C locale.
    utf16_to_text(out, W(u"a\u00e9bc").data(), 4, 8);
    EXPECT_STREQ(out, "a");
    memset(out, 'Z', sizeof out);
    // n 0 writes nothing, not even a terminator.
    utf16_to_text(out, hello.data(), 0, 8);
    EXPECT_EQ(out[0], 'Z');
}

TEST(LocaleConversions, Utf8LocaleRoundTrip)
{
    ThreadLocale utf8("C.UTF-8");
    if (!utf8.loc)
        GTEST_SKIP() << "no C.UTF-8 locale";
    const char text[] = "h\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80";
    uint16_t wide[16];
    // The surrogate pair counts as two units, so seven in all.
    EXPECT_EQ(text_to_utf16(wide, text, (int)strlen(text), 16), 7);
    EXPECT_EQ(U(wide), u"h\u00e9 \u20ac \U0001F600");
    uint16_t decoded[16];
    utf8_to_utf16(decoded, text, (int)strlen(text), 16);
    // The locale conversion and utf8_to_utf16 agree unit for unit.
    EXPECT_EQ(utf16_cmp(wide, decoded), 0);

    char back[32];
    // A limit of 15 covers all 12 bytes of the text.
    utf16_to_text(back, wide, 15, sizeof back);
    EXPECT_STREQ(back, text);
    // One byte per unit: the euro sign no longer fits behind "hé ".
    utf16_to_text(back, wide, 6, sizeof back);
    EXPECT_STREQ(back, "h\xc3\xa9 ");
}

class ReadMenuLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A directory unique to the test and process is made under the working directory and
        // entered, with data/intl inside it, so the menu file can be created at the relative path
        // data/intl/menu.txt.
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::string(info->test_suite_name()) + "." + info->name() + "-" + std::to_string(getpid()) + ".tmp";
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        ASSERT_EQ(mkdir("data", 0700), 0);
        ASSERT_EQ(mkdir("data/intl", 0700), 0);
    }
    void TearDown() override
    {
        // Removal goes innermost first; the test directory is removed only after returning to the
        // old working directory.
        unlink("data/intl/menu.txt");
        rmdir("data/intl");
        rmdir("data");
        if (chdir(old_cwd) == 0)
            rmdir(dir.c_str());
    }
    void write_menu(const std::u16string& text, bool bom)
    {
        // Units go out low byte first, after an optional FF FE mark, so the file is UTF-16
        // little-endian.
        FILE* f = fopen("data/intl/menu.txt", "wb");
        ASSERT_NE(f, nullptr);
        if (bom)
            fputs("\xff\xfe", f);
        for (char16_t c : text) {
            fputc(c & 0xFF, f);
            fputc(c >> 8, f);
        }
        fclose(f);
    }
    std::string dir;
    char old_cwd[4096];
};

TEST_F(ReadMenuLine, ReadsUnitLinesWithoutLineEnds)
{
    // U+010A holds a 0x0A byte that must not end a line.
    write_menu(u"Play\r\nOptions \u010a\nQuit", true);
    // Line n counts from 0; CR and LF are removed, a line that does not exist returns 1 with dst
    // emptied, and size counts units with the terminator, so size 4 gives "Opt". The first
    // argument only works as 0 here: 1 and -1 return 1, and a null dst returns 2.
    struct Row {
        int n;
        int size;
        int result;
        std::u16string expected;
    } rows[] = {
        {0, 32, 0, u"Play"}, {1, 32, 0, u"Options \u010a"}, {2, 32, 0, u"Quit"}, {3, 32, 1, u""}, {1, 4, 0, u"Opt"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        uint16_t dst[32];
        memset(dst, 0xAB, sizeof dst);
        EXPECT_EQ(read_menu_line(0, r.n, dst, r.size), r.result);
        EXPECT_EQ(U(dst), r.expected);
    }
    uint16_t dst[8];
    EXPECT_EQ(read_menu_line(1, 0, dst, 8), 1);
    EXPECT_EQ(read_menu_line(-1, 0, dst, 8), 1);
    EXPECT_EQ(read_menu_line(0, 0, nullptr, 8), 2);
}

TEST_F(ReadMenuLine, FirstLineWithoutMarkKeepsItsText)
{
    // Without the FF FE mark, the first line's text is still read in full.
    write_menu(u"Go\n", false);
    uint16_t dst[8];
    EXPECT_EQ(read_menu_line(0, 0, dst, 8), 0);
    EXPECT_EQ(U(dst), u"Go");
    EXPECT_EQ(read_menu_line(0, 1, dst, 8), 1);
}

TEST_F(ReadMenuLine, MissingFileFails)
{
    uint16_t dst[8] = {'x', 0};
    // With no menu file the call returns 1 and still empties dst.
    EXPECT_EQ(read_menu_line(0, 0, dst, 8), 1);
    EXPECT_EQ(dst[0], 0);
}

}  // namespace
