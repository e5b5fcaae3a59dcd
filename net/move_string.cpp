/*
 * Encodes a fighter's 20 joint states and two grips as one letter per joint and a sign per hand.
 * For example, all states 1 with grips 1 and 0 give twenty 'f' letters followed by "+-".
 */
#include "net/move_string.h"

static char joint_letter(int32_t state)
{
    switch (state) {
    case 1:
        return 'f';
    case 2:
        return 'b';
    case 3:
        return 'h';
    default:
        return 'r';
    }
}

int encode_move_string(const int32_t states[20], int grip_l, int grip_r, char* buf, int size)
{
    if (!states || !buf || size < 1)
        return -1;
    char text[MOVE_STRING_SIZE];
    for (int j = 0; j < 20; j++)
        text[j] = joint_letter(states[j]);
    text[20] = grip_l == 1 ? '+' : '-';
    text[21] = grip_r == 1 ? '+' : '-';
    int n = 0;
    // With size 5 only the first four letters are copied, and the return value is 4.
    while (n < MOVE_STRING_SIZE - 1 && n < size - 1) {
        buf[n] = text[n];
        n++;
    }
    buf[n] = '\0';
    return n;
}
