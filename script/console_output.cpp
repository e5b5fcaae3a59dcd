#include "script/console_local.h"

#include "base/chatlog.h"
#include "simulation/text.h"

// Open only while one redirected command runs; the dispatcher that opened it
// closes it and puts back the one it replaced.
static FILE* redirect_file = nullptr;

FILE* console_redirect_file() { return redirect_file; }

FILE* console_swap_redirect(FILE* f)
{
    FILE* previous = redirect_file;
    redirect_file = f;
    return previous;
}

void console_print(const char* text, int type)
{
    if (!text)
        return;
    if (redirect_file) {
        fprintf(redirect_file, "%s\n", text);
        return;
    }
    chatlog_print(text, type);
}

void console_arg_text(const uint16_t* arg, char* out, int size)
{
    if (!out || size < 1)
        return;
    for (int i = 0; i < size; i++)
        out[i] = '\0';
    if (arg)
        utf16_to_text(out, arg, size - 1, size);
}

void console_init() {}
