/*
 * Implements LineRing's storage. push writes at head and advances it; pop and push_drop_oldest
 * remove from tail. newest and oldest read slots relative to head or tail without changing any
 * counter. Every copy out goes through copy_line, which bounds and terminates it.
 */
#include "script/line_ring.h"

#include <cstring>

LineRing::LineRing() { clear(); }

void LineRing::clear()
{
    memset(lines, 0, sizeof lines);
    count = 0;
    head = 0;
    tail = 0;
}

// Bounded copy that always terminates; a length below 1 writes nothing. No
// zero-filling: the history is browsed on every key press.
static void copy_line(char* buffer, int length, const char* line)
{
    if (!buffer || length < 1)
        return;
    int i = 0;
    for (; i < length - 1 && line[i]; i++)
        buffer[i] = line[i];
    buffer[i] = '\0';
}

int LineRing::push(const char* text)
{
    if (count >= LINE_RING_SLOTS)
        return 1;
    char* slot = lines[head];
    int i = 0;
    if (text)
        for (; i < LINE_RING_LINE_SIZE - 1 && text[i]; i++)
            slot[i] = text[i];
    slot[i] = '\0';
    count++;
    // Wraps after slot 1023 back to 0, which keeps head equal to (tail + count) mod 1024.
    head = (head + 1) % LINE_RING_SLOTS;
    return 0;
}

void LineRing::push_drop_oldest(const char* text)
{
    if (count >= LINE_RING_SLOTS) {
        // The dropped slot is emptied so reads past the held lines still give "".
        lines[tail][0] = '\0';
        tail = (tail + 1) % LINE_RING_SLOTS;
        count--;
    }
    push(text);
}

int LineRing::pop(char* buffer, int length)
{
    if (count == 0) {
        copy_line(buffer, length, "");
        return 1;
    }
    copy_line(buffer, length, lines[tail]);
    // Clearing the popped slot keeps the rule that unused slots read as empty.
    lines[tail][0] = '\0';
    count--;
    tail = (tail + 1) % LINE_RING_SLOTS;
    return 0;
}

// Any n maps into 0..1023, so no index reads outside the ring.
static int ring_slot(int base) { return ((base % LINE_RING_SLOTS) + LINE_RING_SLOTS) % LINE_RING_SLOTS; }

int LineRing::newest(char* buffer, int length, int n) const
{
    // With head 0 and n 0, head - 1 - n is -1. ring_slot turns that into 1023, the last slot
    // written before the wrap.
    copy_line(buffer, length, lines[ring_slot(head - 1 - n)]);
    return 0;
}

int LineRing::oldest(char* buffer, int length, int n) const
{
    // With tail 1020 and n 6, the slot read is 1026 mod 1024, which is 2.
    copy_line(buffer, length, lines[ring_slot(tail + n)]);
    return 0;
}
