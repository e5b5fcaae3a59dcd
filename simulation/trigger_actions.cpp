/*
 * Turns the action bits gathered from trigger contacts into a match result: 1 ends it with winners
 * {0, -1}, 2 with winners {1, -1}, 3 as a draw; returns 1 only when the match ended.
 */
#include <cstdio>

#include "simulation/collide.h"
#include "simulation/match_end.h"
#include "simulation/motors.h"

int apply_trigger_actions()
{
    const int actions = get_trigger_actions();
    const int nobody[2] = {-1, -1};
    switch (actions) {
    case 0:
        return 0;
    case 1: {
        const int winners[2] = {0, -1};
        player_relax_all(1);
        end_match(RESULT_TRIGGER, winners, nobody);
        return 1;
    }
    case 2: {
        const int winners[2] = {1, -1};
        player_relax_all(0);
        end_match(RESULT_TRIGGER, winners, nobody);
        return 1;
    }
    case 3:
        end_match(RESULT_DRAW, nullptr, nullptr);
        return 1;
    default:
        printf("unknown trigger %i\n", actions);
        return 0;
    }
}
