#include "scene/message.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/frame_time.h"
#include "net/flow.h"
#include "simulation/text.h"
#include "simulation/world.h"

static CentreMessage message;

static int64_t clamp_ms(int64_t ms) { return std::min<int64_t>(std::max<int64_t>(ms, INT_MIN), INT_MAX); }

void show_message(GameState* gs, int font, int color, int seconds, const char* line1, const char* line2,
                  const char* line3, int pause, int shadow_color)
{
    const char* lines[MESSAGE_LINES] = {line1, line2, line3};
    for (int i = 0; i < MESSAGE_LINES; i++)
        n_strncpyz(message.lines[i], lines[i] ? lines[i] : "", MESSAGE_LINE_SIZE);
    message.font = font;
    message.color = color;
    message.shadow_color = shadow_color;
    // The seconds may come from a server's line: keep the times inside an int.
    message.duration_ms = (int)clamp_ms((int64_t)seconds * 1000);
    message.end_ms = (int)clamp_ms((int64_t)get_frame_time_ms() + message.duration_ms);
    if (!gs)
        gs = get_game_state();
    // A message that asks for a pause freezes only a running fight; pausing
    // a frozen one would toggle it back into running.
    if (pause && gs->game_paused == 0) {
        message.pause_requested = 1;
        toggle_pause(0);
    } else {
        message.pause_requested = 0;
    }
}

void clear_message()
{
    for (int i = 0; i < MESSAGE_LINES; i++)
        message.lines[i][0] = '\0';
}

const CentreMessage* get_message() { return &message; }

const char* get_message_line(int i)
{
    if (i < 0 || i >= MESSAGE_LINES)
        return "";
    return message.lines[i];
}

int message_is_shown() { return message.lines[0][0] != '\0' && get_frame_time_ms() <= message.end_ms; }
