/*
 * Tests LineRing, a fixed ring of LINE_RING_SLOTS lines tracked by head, tail and count. push
 * refuses a full ring with 1, push_drop_oldest overwrites the oldest line instead, pop removes the
 * oldest, and newest and oldest copy the line n places from either end into a caller's buffer, cut
 * to fit.
 */
#include "script/line_ring.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The read must return 0; an unused or popped slot reads back as an empty string.
std::string newest(const LineRing& r, int n)
{
    char buf[LINE_RING_LINE_SIZE];
    EXPECT_EQ(0, r.newest(buf, sizeof buf, n));
    return buf;
}

std::string oldest(const LineRing& r, int n)
{
    char buf[LINE_RING_LINE_SIZE];
    EXPECT_EQ(0, r.oldest(buf, sizeof buf, n));
    return buf;
}

std::string line(int i) { return "line " + std::to_string(i); }

// The ring is 256 KiB: on the heap in tests, as the history's is static.
std::unique_ptr<LineRing> make_ring() { return std::unique_ptr<LineRing>(new LineRing()); }

TEST(LineRing, DropOldestKeepsTheLast1024AndWalksBackAcrossTheWrap)
{
    auto r = make_ring();
    for (int i = 1; i <= 1025; i++)
        r->push_drop_oldest(line(i).c_str());
    EXPECT_EQ(LINE_RING_SLOTS, r->count);
    EXPECT_EQ(1, r->head);
    EXPECT_EQ(1, r->tail);
    EXPECT_EQ("line 2", oldest(*r, 0));
    EXPECT_EQ("line 1025", newest(*r, 0));
    // head is 1: n = 0 is slot 0, n = 1 wraps to slot 1023.
    for (int n = 0; n < 5; n++) {
        SCOPED_TRACE(n);
        EXPECT_EQ(line(1025 - n), newest(*r, n));
    }
    EXPECT_EQ("line 2", newest(*r, 1023));
    EXPECT_EQ("line 1025", oldest(*r, 1023));
}

TEST(LineRing, PushOnAFullRingRefusesAndChangesNothing)
{
    auto r = make_ring();
    for (int i = 0; i < LINE_RING_SLOTS; i++)
        ASSERT_EQ(0, r->push(line(i).c_str()));
    // A full ring returns 1 and leaves count, head, tail and every line as they were.
    EXPECT_EQ(1, r->push("one too many"));
    EXPECT_EQ(LINE_RING_SLOTS, r->count);
    EXPECT_EQ(0, r->head);
    EXPECT_EQ(0, r->tail);
    EXPECT_EQ("line 0", oldest(*r, 0));
    EXPECT_EQ("line 1023", newest(*r, 0));
}

TEST(LineRing, PopIsFirstInFirstOutAndEmptiesItsSlot)
{
    auto r = make_ring();
    char buf[LINE_RING_LINE_SIZE] = "stale";
    // Popping an empty ring returns 1 and leaves the buffer empty.
    EXPECT_EQ(1, r->pop(buf, sizeof buf));
    EXPECT_STREQ("", buf);

    r->push("a");
    r->push("b");
    EXPECT_EQ(0, r->pop(buf, sizeof buf));
    EXPECT_STREQ("a", buf);
    EXPECT_EQ(1, r->count);
    EXPECT_EQ(1, r->tail);
    // The popped slot reads empty; the caller stops at the first empty line.
    EXPECT_EQ("", newest(*r, 1));
    EXPECT_EQ("b", oldest(*r, 0));
    EXPECT_EQ("", oldest(*r, 1));
    EXPECT_EQ(0, r->pop(buf, sizeof buf));
    EXPECT_STREQ("b", buf);
    EXPECT_EQ(1, r->pop(buf, sizeof buf));
    EXPECT_EQ(0, r->count);
}

TEST(LineRing, LinesAreCutToTheSlotAndTheCallersBuffer)
{
    auto r = make_ring();
    const std::string long_line(300, 'x');
    r->push(long_line.c_str());
    // A slot keeps 255 characters plus its terminator.
    EXPECT_EQ(std::string(255, 'x'), newest(*r, 0));

    char small[8];
    r->newest(small, sizeof small, 0);
    // A buffer of 8 receives 7 characters and the terminator.
    EXPECT_STREQ("xxxxxxx", small);
    // Empty and null lines each still take a slot and read back empty.
    r->push("");
    r->push(nullptr);
    EXPECT_EQ(3, r->count);
    EXPECT_EQ("", newest(*r, 0));
}

TEST(LineRing, ClearEmptiesEverySlot)
{
    auto r = make_ring();
    for (int i = 0; i < 10; i++)
        r->push(line(i).c_str());
    r->clear();
    EXPECT_EQ(0, r->count);
    EXPECT_EQ(0, r->head);
    EXPECT_EQ(0, r->tail);
    for (int n : {0, 1, 9, 1023}) {
        SCOPED_TRACE(n);
        EXPECT_EQ("", oldest(*r, n));
        EXPECT_EQ("", newest(*r, n));
    }
}

}  // namespace
