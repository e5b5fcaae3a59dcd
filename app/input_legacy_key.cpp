/*
 * Translates an SDL key code into the key numbering that scripts are written against. F1 to F12
 * map by offset. The named keys in the table get the fixed codes listed there, and any other key
 * is returned unchanged.
 */
#include "app/input.h"

#include <SDL.h>

// Scripts were written against the classic key numbering, in which the keys
// outside the character range had small codes of their own.
struct LegacyKey {
    // The SDL keycode to match against the incoming key.
    int sdl_key;
    // The code handed to scripts in its place.
    int legacy;
};

// Searched in order by sdl_to_legacy_key. Each SDL key appears once, so the order of rows does not
// change any result.
static const LegacyKey legacy_keys[] = {
    {SDLK_CAPSLOCK, 301}, {SDLK_PRINTSCREEN, 316},  {SDLK_SCROLLLOCK, 302}, {SDLK_PAUSE, 318},
    {SDLK_INSERT, 277},   {SDLK_HOME, 278},         {SDLK_PAGEUP, 280},     {SDLK_END, 279},
    {SDLK_PAGEDOWN, 281}, {SDLK_RIGHT, 275},        {SDLK_LEFT, 276},       {SDLK_DOWN, 274},
    {SDLK_UP, 273},       {SDLK_NUMLOCKCLEAR, 300}, {SDLK_KP_DIVIDE, 267},  {SDLK_KP_MULTIPLY, 268},
    {SDLK_KP_MINUS, 269}, {SDLK_KP_PLUS, 270},      {SDLK_KP_ENTER, 271},   {SDLK_KP_1, 257},
    {SDLK_KP_2, 258},     {SDLK_KP_3, 259},         {SDLK_KP_4, 260},       {SDLK_KP_5, 261},
    {SDLK_KP_6, 262},     {SDLK_KP_7, 263},         {SDLK_KP_8, 264},       {SDLK_KP_9, 265},
    {SDLK_KP_0, 256},     {SDLK_KP_PERIOD, 266},    {SDLK_POWER, 320},      {SDLK_KP_EQUALS, 272},
    {SDLK_F13, 294},      {SDLK_F14, 295},          {SDLK_F15, 296},        {SDLK_HELP, 315},
    {SDLK_MENU, 319},     {SDLK_UNDO, 322},         {SDLK_SYSREQ, 317},     {SDLK_LCTRL, 306},
    {SDLK_LSHIFT, 304},   {SDLK_LALT, 308},         {SDLK_LGUI, 312},       {SDLK_RCTRL, 305},
    {SDLK_RSHIFT, 303},   {SDLK_RALT, 307},         {SDLK_RGUI, 311},       {SDLK_MODE, 313},
};

int sdl_to_legacy_key(int key)
{
    // This relies on SDL numbering F1 to F12 consecutively. For example, F3 gives 282 + 2 = 284.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 282 + (key - SDLK_F1);
    // A linear scan on every call; the first row whose SDL key matches supplies the code.
    for (const LegacyKey& row : legacy_keys)
        if (row.sdl_key == key)
            return row.legacy;
    // Keys in neither the F-key range nor the table, such as letters and digits, pass through, so
    // 'a' stays 'a'.
    return key;
}
