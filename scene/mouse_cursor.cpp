#include "scene/frame.h"

#include "base/chatlog.h"
#include "base/options.h"
#include "net/flow.h"
#include "scene/current_screen.h"
#include "scene/hover.h"
#include "scene/scene_hooks.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// Rules flag 4: the fighters may not grip, so a hand under the pointer offers nothing to click.
#define RULE_FLAG_NO_GRIP 4

int mouse_cursor_kind()
{
    if (get_current_screen() != SCREEN_PLAY || !can_edit_joints(1, 0))
        return CURSOR_ARROW;
    const int hover = get_hover_kind();
    if (hover == HOVER_JOINT && get_client_state()->selected_joint >= 0)
        return CURSOR_HAND;
    const MatchRules* rules = get_match_rules();
    if (hover == HOVER_HAND && !(rules && (rules->flags & RULE_FLAG_NO_GRIP)))
        return CURSOR_HAND;
    return CURSOR_ARROW;
}

void update_mouse_cursor()
{
    const int kind = mouse_cursor_kind();
    // A web address in the chat under the pointer wins: the chat line gives way so the click opens it.
    if (option_value(OPT_CHAT) && chatlog_hover_url()) {
        const SceneHooks* h = scene_hooks();
        if (h->leave_chat_input)
            h->leave_chat_input();
        if (h->set_mouse_cursor)
            h->set_mouse_cursor(CURSOR_HAND);
        return;
    }
    const SceneHooks* h = scene_hooks();
    if (h->set_mouse_cursor)
        h->set_mouse_cursor(kind);
}
