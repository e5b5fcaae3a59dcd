#ifndef TESTS_SUPPORT_TEST_TEXT_H
#define TESTS_SUPPORT_TEST_TEXT_H

// Latin-1 test strings as the 16-bit text the drawing functions take.

#include <cstdint>
#include <string>

inline std::u16string u16(const char* s)
{
    std::u16string out;
    for (; *s; s++)
        out += (char16_t)(unsigned char)*s;
    return out;
}

inline const uint16_t* w(const std::u16string& s) { return (const uint16_t*)s.c_str(); }

#endif
