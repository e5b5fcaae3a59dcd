// The editor's side of the Objects page and the Adv page's object rows: which of the 128
// environment objects of the edited mod is edited, the copy buffer's defaults and the object
// copies; the Objects page itself is mod_objects_page.

#include "modmaker/mod_maker.h"

#include <string.h>

#include "modmaker/mod_maker_local.h"
#include "simulation/world.h"

// An out-of-range index is ignored. Both the Objects page and the Adv rows show the slot, and the
// client's selected object is -1 for a slot that is not defined.
void ModMaker::show_env_object(int index)
{
    if (index < 0 || index >= MAX_ENV_OBJS)
        return;
    const EnvObjDef* o = &get_world_def()->objects[index];
    sel_env_obj = index;
    objects_page_show(&objects, o, index);
    adv_page_show_object(&adv, o, index);
    get_client_state()->selected_env_obj = o->defined ? index : -1;
}

// index is the field's index, and the value always goes to slot sel_env_obj. Returns what the
// page's setter returns.
int ModMaker::set_env_object_field(int index, float value, int number)
{
    return objects_page_set_field(&objects, &get_world_def()->objects[sel_env_obj], index, value, number, focus_text);
}

void ModMaker::set_env_object_adv_field(int index, float value, int number)
{
    adv_page_set_object_field(&get_world_def()->objects[sel_env_obj], index, value, number);
}

// Null or identical pointers do nothing. Otherwise, everything is taken from the source except
// to's defined flag, position, visibility, trigger sound and armed colour, which are kept.
void ModMaker::copy_env_object(EnvObjDef* to, const EnvObjDef* from)
{
    if (!to || !from || to == from)
        return;
    const uint8_t defined = to->defined;
    double pos[3];
    memcpy(pos, to->pos, sizeof pos);
    const int32_t visible = to->visible;
    const uint8_t sound = to->trigger.sound;
    const uint8_t armed = to->trigger.color_armed;
    *to = *from;
    to->defined = defined;
    memcpy(to->pos, pos, sizeof pos);
    to->visible = visible;
    to->trigger.sound = sound;
    to->trigger.color_armed = armed;
}

void default_box(EnvObjDef* o)
{
    o->defined = 1;
    o->flag = 0;
    o->shape = SHAPE_BOX;
    for (int k = 0; k < 3; k++)
        o->sides[k] = 0.5;
    o->mass = 0.1;
    o->color[0] = 0.0f;
    o->color[1] = 1.0f;
    o->color[2] = 0.0f;
    o->color[3] = 1.0f;
    o->visible = 1;
    o->material = 1;
    // Bounce is the float 0.1 widened to double, not the double 0.1.
    o->bounce = (double)0.1f;
    o->trigger.id = 0;
    o->trigger.mask = 0;
    o->trigger.action = 0;
    o->trigger.sound = 0;
    o->trigger.color_armed = 0;
    for (int k = 0; k < 4; k++)
        o->trigger.color[k] = 0.0f;
}

int first_free_object()
{
    const WorldDef* w = get_world_def();
    for (int i = 0; i < MAX_ENV_OBJS; i++)
        if (!w->objects[i].defined)
            return i;
    return -1;
}

// The buffer is zeroed first, so what default_box leaves alone (rotation, force, thrust, friction)
// starts at 0; the box is then placed at (1, -0.1f, 0.25).
void ModMaker::reset_copy_buffer()
{
    EnvObjDef* b = &objects.copy_buffer;
    memset(b, 0, sizeof *b);
    default_box(b);
    b->pos[0] = 1.0;
    b->pos[1] = -(double)0.1f;
    b->pos[2] = 0.25;
}
