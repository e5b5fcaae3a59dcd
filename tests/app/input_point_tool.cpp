// Finds where to click on the real game's window to change one of fighter
// 0's joints at the first turn of a new offline fight. The fight and the
// camera come from a replay the game saved of such a fight: its rules
// ("NEWGAME") and its keyframe of frame 0 ("CAM 0;": look-at point, eye).
// Tries each joint: a pointer move over its centre, then a click, must
// select it and turn it forward, exactly as the game's own pick would.
//   input_point <replay> [width height fov]
// Prints "<joint> <x> <y>"; exit status 1 when no joint can be clicked,
// 2 when the replay lacks its rules or its camera.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <ode/ode.h>

#include "app/fight_hooks_install.h"
#include "app/game_flow.h"
#include "app/input.h"
#include "base/chatlog.h"
#include "base/options.h"
#include "gui/screens.h"
#include "simulation/simulation.h"

static void joint_centre(int joint, double out[3])
{
    dReal box[6];
    dGeomGetAABB(player_get(0)->joint_geoms[joint], box);
    for (int i = 0; i < 3; i++)
        out[i] = 0.5 * (box[2 * i] + box[2 * i + 1]);
}

static void pointer(const float eye[3], const float target[3], float fov, int w, int h, int x, int y, int clicked)
{
    double origin[3], end[3];
    camera_pointer_ray(eye, target, fov, w, h, x, y, origin, end);
    pick_body(0, clicked, origin, end, x, y);
}

// The rules and the frame-0 camera of the replay. Returns 0, 1 when either is missing.
static int read_replay(const char* path, float target[3], float eye[3])
{
    FILE* f = fopen(path, "r");
    if (!f)
        return 1;
    char line[4096];
    int have_rules = 0, have_cam = 0;
    while (fgets(line, sizeof line, f)) {
        if (strncmp(line, "NEWGAME ", 8) == 0 && strchr(line, ';')) {
            parse_newgame(strchr(line, ';') + 1, get_local_rules());
            have_rules = 1;
        } else if (!have_cam && sscanf(line, "CAM 0; %f %f %f %f %f %f", &target[0], &target[1], &target[2], &eye[0],
                                       &eye[1], &eye[2]) == 6) {
            have_cam = 1;
        }
    }
    fclose(f);
    return have_rules && have_cam ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 5) {
        fprintf(stderr, "usage: input_point replay [width height fov]\n");
        return 2;
    }
    const int w = argc == 5 ? atoi(argv[2]) : 1280;
    const int h = argc == 5 ? atoi(argv[3]) : 720;
    const float fov = argc == 5 ? (float)atof(argv[4]) : 50.0f;
    chatlog_init();
    install_fight_hooks();
    if (game_init() != 0)
        return 2;
    float target[3], eye[3];
    if (read_replay(argv[1], target, eye) != 0) {
        fprintf(stderr, "%s: no NEWGAME or no CAM 0 line\n", argv[1]);
        return 2;
    }
    set_screen(SCREEN_PLAY);
    option_get(OPT_ZULI)->value = 1;
    option_get(OPT_VAV)->value = 1;
    option_get(OPT_MOUSEBUTTONS)->value = 0;
    for (int j = 0; j < NUM_JOINTS; j++) {
        new_local_game();
        double c[3], px[2];
        joint_centre(j, c);
        if (camera_project_point(eye, target, fov, w, h, c, px) != 0)
            continue;
        const int x = (int)std::lround(px[0]);
        const int y = (int)std::lround(px[1]);
        // Well inside the window, away from the edges a window manager might cover.
        if (x < 20 || y < 20 || x > w - 20 || y > h - 20)
            continue;
        const int before = joint_state_get(0, j);
        pointer(eye, target, fov, w, h, x, y, 0);
        pointer(eye, target, fov, w, h, x, y, 1);
        if (get_client_state()->selected_joint == j && before != MOTOR_FWD && joint_state_get(0, j) == MOTOR_FWD) {
            printf("%i %i %i\n", j, x, y);
            return 0;
        }
    }
    return 1;
}
