/*
 * Stores the chat toggle key code, which any caller may overwrite unchecked.
 */
#include "shell/input.h"

static int chat_toggle_key = 96;

void set_chat_toggle_key(int code)
{
    chat_toggle_key = code;
}

int get_chat_toggle_key()
{
    return chat_toggle_key;
}
