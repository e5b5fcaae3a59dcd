#ifndef SIMULATION_APPEARANCE_H
#define SIMULATION_APPEARANCE_H

#include <cstdint>

#include "simulation/limits.h"

// The record layouts of a fighter's look, kept with the fighter record that
// embeds them. What reads, writes and draws them lives in custom/
// (customs.h, flame_params.h, hair_params.h).

struct ObjMesh;

// Colour ids name rows of the named colour table; 0 means unset wherever a default applies.
#define CUSTOM_COLOR_IDS 130
// Longest text, belt name and decal name a line may store (without the terminating zero).
#define CUSTOM_TEXT_MAX 32
#define CUSTOM_TEXT_SIZE 256
#define CUSTOM_DECAL_NAME_SIZE 10
// Motion trails: l_arm, r_arm, l_leg, r_leg.
#define CUSTOM_TRAILS 4
// The joint colour lines carry 21 entries; entry 20 belongs to no joint.
#define CUSTOM_JOINT_COLORS 21

// One flame as the FLAME lines carry it: the 52 parameters' integer parts
// (what the writer prints back) and the scaled values the particle actions use.
#define FLAME_PARAMS 52
#define FLAME_WORDS 128
#define FLAME_SLOTS 21

struct FlameParams {
    int32_t raw[FLAME_WORDS];  // 0..51 used
    float value[FLAME_WORDS];  // 0..51 used
    int32_t spare[3];
};

// One hair strand's style as the HAIR lines carry it: the 16 parameters as
// given (what the writer prints back) and, from word 64 on, the values the
// hair simulation and the drawing read, derived by set_hair_param.
#define HAIR_PARAMS 16
#define HAIR_SLOTS 16

struct HairSlot {
    int32_t params[HAIR_PARAMS];  // by parameter id, exactly as received
    int32_t unused[48];
    int32_t enabled;
    int32_t render_style;
    float position_x;  // radians
    float position_y;  // radians
    float angle;       // degrees
    int32_t segments;
    int32_t slices;
    float radius_start;  // world units: (value * 0.01) squared
    float radius_end;
    float segment_base_length;
    float segment_start_length;
    float segment_end_length;
    int32_t colorid;
    int32_t texture_mode;
    int32_t blender;  // 0 below 100, 1 at 100
    float stiffness;  // (value * 0.001) squared
};

// One attached OBJ model on a body part. The slot owns its mesh; emptying the
// slot frees it with free_obj_mesh (custom/obj_mesh.h).
struct ObjItemSlot {
    ObjMesh* mesh;     // the model read from the OBJ file, null when none is loaded
    int32_t color_id;  // named colour id, 0 = the model's own colours
    float alpha;       // 0..1
    uint8_t textured;
    uint8_t dynamic;
    uint8_t partless;
    uint8_t ghosted;
};

// A fighter's look, as the customisation lines of servers, replays and the
// users' item.dat files carry it. Copied whole and cleared by zero fill; only
// the model slots own memory (see clear_player_customs).
struct PlayerCustoms {
    int32_t received;  // 1 once a line was stored (the flag lines leave it)
    int32_t blood_color;
    int32_t force_color[CUSTOM_JOINT_COLORS];
    int32_t relax_color[CUSTOM_JOINT_COLORS];
    int32_t replay_color[CUSTOM_JOINT_COLORS];
    int32_t body_color[NUM_BODIES];
    int32_t impact_color;  // ground-impact marker
    int32_t item_7;        // non-zero moves the fighter's HUD text down
    int32_t ghost_color;
    int32_t hud_color;  // name and score in the HUD
    int32_t item_13;    // fighter 0's colours the in-game HUD window (0: colour 16)
    int32_t emote_color;
    int32_t grip_color;    // 0: half-transparent light green
    int32_t bruise_color;  // 0: red
    int32_t item_19;       // 0..5
    int32_t hair_color;
    int32_t belt;  // the fighter's qi
    char decal_name[NUM_BODIES][CUSTOM_DECAL_NAME_SIZE];
    int32_t decal_value[NUM_BODIES];
    int32_t grad_color1[NUM_BODIES];
    int32_t grad_color2[NUM_BODIES];
    int32_t timex_color;  // the time effect, given to the ghost copy as well
    int32_t item_9;       // with item_10: the two colours of the two-colour texture
    int32_t item_10;
    int32_t item_11;  // currency a won server match brings
    char text[CUSTOM_TEXT_SIZE];
    char belt_name[CUSTOM_TEXT_SIZE];
    int32_t item_17;
    int32_t trail_color[CUSTOM_TRAILS];
    int32_t tex_body[NUM_BODIES];   // 1: default texture, 0: the user's
    int32_t bmap_body[NUM_BODIES];  // 1: no bump map
    int32_t tex_joint[NUM_JOINTS];  // 1: no joint texture
    int32_t bmap_joint[NUM_JOINTS];
    int32_t tex_trail[CUSTOM_TRAILS];
    int32_t tex_ground;  // 1: keep the ground texture
    int32_t reserved;
    int32_t icon_loaded;
    int32_t clan_icon_loaded;
    int32_t item_18;
    int32_t reserved2[3];
    FlameParams flames[FLAME_SLOTS];  // FLAME0..FLAME4 fill slots 0..4
    HairSlot hair[HAIR_SLOTS];
    ObjItemSlot obj[NUM_BODIES];  // attached model per body part
    int32_t obj_id[NUM_BODIES];   // model id of each slot, 0 = none
    int32_t gender;               // 1: the female defaults
};

#endif
