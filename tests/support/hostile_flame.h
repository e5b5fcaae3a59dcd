#ifndef TESTS_SUPPORT_HOSTILE_FLAME_H
#define TESTS_SUPPORT_HOSTILE_FLAME_H

// A FLAME line no editor makes, as a peer might send it: body parts 99 and
// -3, a sink radius of -5, an emission scale that makes radii negative and
// counts far past the table's ranges.

#include <cstdio>
#include <string>

#include "custom/custom_lines.h"
#include "custom/flame_params.h"

namespace vk_test_support {

/// The hostile line for flame slot `slot` of fighter `who`.
inline std::string hostile_flame_line(int slot, int who)
{
    static const int params[FLAME_PARAMS] = {99,  100, 50,  1,   1,      255,  255,  255,    255, 255, 255, 255, 255,
                                             255, 255, 100, 0,   100000, 200,  -900, 100000, 100, 100, 100, 100, 100,
                                             100, 100, 100, 100, 1,      -100, -100, -100,   100, 100, 100, 100, 1,
                                             -3,  100, 100, 0,   100,    100,  100,  1,      100, 100, 1,   99,  -5};
    char head[32];
    snprintf(head, sizeof head, "FLAME%d %d;", slot, who);
    std::string line = head;
    for (int k = 0; k < FLAME_PARAMS; k++)
        line += " " + std::to_string(params[k]);
    return line;
}

/// Gives every flame slot of fighters 0 and 1 the hostile line; slot 1 of fighter 0 then burns on
/// the head so that particles exist. Returns true when every line was taken.
inline bool give_hostile_flames(PlayerCustoms* zuli, PlayerCustoms* vav)
{
    PlayerCustoms* who[2] = {zuli, vav};
    for (int w = 0; w < 2; w++)
        for (int s = 0; s < FLAME_LINES; s++)
            if (parse_custom(hostile_flame_line(s, w).c_str(), who[w]) != 0)
                return false;
    set_flame_param(&zuli->flames[1], 0, 0);
    return true;
}

}  // namespace vk_test_support

#endif
