#include "scene/message.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "net/flow.h"
#include "simulation/text.h"
#include "simulation/world.h"

static CentreMessage message;

void show_message(GameState* gs, int font, int color, int seconds, const char* line1, const char* line2,
                  const char* line3, int pause, int shadow_color)
{
    const char* lines[MESSAGE_LINES] = {line1, line2, line3};
    for (int i = 0; i < MESSAGE_LINES; i++)
        n_strncpyz(message.lines[i], lines[i] ? lines[i] : "", MESSAGE_LINE_SIZE);
    message.font = font;
    message.color = color;
    message.shadow_color = shadow_color;
    message.until_ms = (int)SDL_GetTicks() + seconds * 1000;
    if (pause && gs && gs->game_paused == 0)
        toggle_pause(0);
}

void clear_message()
{
    for (int i = 0; i < MESSAGE_LINES; i++)
        message.lines[i][0] = '\0';
}

const CentreMessage* get_message()
{
    return &message;
}

const char* get_message_line(int i)
{
    if (i < 0 || i >= MESSAGE_LINES)
        return "";
    return message.lines[i];
}

int message_is_shown()
{
    int any = message.lines[0][0] || message.lines[1][0] || message.lines[2][0];
    return any && (int)SDL_GetTicks() < message.until_ms;
}
