#ifndef SCENE_FONTS_LOCAL_H
#define SCENE_FONTS_LOCAL_H

// Shared by the font files of scene/ only.

/// 1 for the characters "0" to "9".
inline int font_is_digit(int c) { return c >= '0' && c <= '9'; }
/// Value of two digit characters.
inline int font_two_digits(int a, int b) { return (a - '0') * 10 + (b - '0'); }
/// Value of three digits.
inline int font_three_digits(int a, int b, int c) { return (a - '0') * 100 + (b - '0') * 10 + (c - '0'); }
/// Width and height SDL_ttf measures for the one-byte text `byte` in the face; 0, 0 while it is closed.
void font_byte_size(int face, int byte, int* w, int* h);

#endif
