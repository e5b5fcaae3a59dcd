#ifndef SCRIPT_LINE_RING_H
#define SCRIPT_LINE_RING_H

// A fixed-capacity first-in-first-out store of short text lines: the chat
// input's history and the download queue keep their lines in one. One flat
// record, no allocation after construction, every operation constant time.

#define LINE_RING_SLOTS 1024
// A stored line holds 255 characters and its terminator.
#define LINE_RING_LINE_SIZE 256

struct LineRing {
    // A dropped or popped slot has a NUL first character, so reading past the
    // held lines yields empty strings.
    char lines[LINE_RING_SLOTS][LINE_RING_LINE_SIZE];
    int count;  // lines held, 0..1024
    int head;   // slot the next line goes into; (tail + count) mod 1024
    int tail;   // slot of the oldest line

    LineRing();
    /// Empties every slot and the counters.
    void clear();
    /// Stores text (cut to 255 characters; null stores ""). Returns 0, or 1 when full (nothing stored).
    int push(const char* text);
    /// Stores text, dropping the oldest line first when full. Always stores.
    void push_drop_oldest(const char* text);
    /// Moves the oldest line into buffer (length bytes, cut to fit). Returns 0, or 1 when empty (buffer gets "").
    int pop(char* buffer, int length);
    /// Copies slot (head - 1 - n) mod 1024, the n-th newest line (n = 0: the last pushed), into buffer.
    /// n is not checked against count: past the held lines the slot is usually "". Returns 0.
    int newest(char* buffer, int length, int n) const;
    /// Copies slot (tail + n) mod 1024, the n-th oldest line (n = 0: the oldest), into buffer. Returns 0.
    int oldest(char* buffer, int length, int n) const;
};

#endif
