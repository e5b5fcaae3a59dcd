// The editor's side of the Objects page and the Adv page's object rows: which of the 128
// environment objects of the edited mod is edited, the copy buffer's defaults and the object
// copies; the Objects page itself is mod_objects_page.

#include "modmaker/mod_maker.h"

#include <errno.h>
#include <guichan/actionevent.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "modmaker/mod_maker_local.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Rows are a label's height and this gap apart, as on the Rules page.
#define ROW_GAP 3
#define ADV_FIELD_X 120
#define ADV_FIELD_WIDTH 125
#define ADV_SMALL_FIELD_WIDTH 53
// The object flag words the Adv page's boxes stand for: "Weapon", "Static", "No Grip".
static const int adv_flag_bits[MM_ADV_FLAGS] = {PART_FLAG_DISMEMBERS, OBJ_FLAG_STATIC, PART_FLAG_NO_GRIP};
static const char* const adv_flag_captions[MM_ADV_FLAGS] = {"Weapon", "Static", "No Grip"};
static const int adv_flag_x[MM_ADV_FLAGS] = {5, 95, 165};

static gcn::CheckBox* new_check(const char* caption, const char* action, gcn::ActionListener* l)
{
    gcn::CheckBox* c = new gcn::CheckBox(caption, false);
    c->setActionEventId(action);
    c->addActionListener(l);
    style_check(c);
    return c;
}

// Rows 2-7 of the Adv page from `y` on: bounce, friction, thrust frames, thrust, force and the
// flag boxes. Returns the y below them.
int ModMaker::build_adv_object_rows(int y)
{
    gcn::Container* p = pages[MM_PAGE_ADV];
    const int step = row_height() + ROW_GAP;
    auto label = [&](const char* caption, int x, int at) {
        gcn::Label* l = new gcn::Label(caption);
        if (adv_label_count < MM_ADV_LABELS)
            adv_labels[adv_label_count++] = l;
        p->add(l, x, at);
        return l;
    };
    auto field = [&](int i, int width) {
        gcn::EditField* f = new_editor_field("Advance Text", i, this, &field_focus);
        f->setWidth(width);
        f->setHeight(row_height() + 2);
        f->setText(i == 2 ? "0" : "0.00");
        adv_fields[i] = f;
        return f;
    };
    static const char* const single[3] = {"Bounce:", "Friction:", "Thrust Frames:"};
    for (int i = 0; i < 3; i++) {
        label(single[i], 5, y);
        p->add(field(i, ADV_FIELD_WIDTH), ADV_FIELD_X, y);
        y += step;
    }
    static const char* const groups[2] = {"Thrust", "Force"};
    static const char* const axes[3] = {"X:", "Y:", "Z:"};
    for (int g = 0; g < 2; g++) {
        int x = 5 + label(groups[g], 5, y)->getWidth() + 3;
        gcn::Label* axis_labels[3];
        int labels_width = 0;
        for (int k = 0; k < 3; k++) {
            axis_labels[k] = label(axes[k], 0, y);
            labels_width += axis_labels[k]->getWidth() + 1;
        }
        // The three fields are narrowed to what is left of the row when the font is wide.
        int width = (p->getWidth() - 2 - x - labels_width - 2 * 2) / 3;
        if (width > ADV_SMALL_FIELD_WIDTH)
            width = ADV_SMALL_FIELD_WIDTH;
        for (int k = 0; k < 3; k++) {
            axis_labels[k]->setX(x);
            x += axis_labels[k]->getWidth() + 1;
            p->add(field(3 + g * 3 + k, width), x, y);
            x += width + 2;
        }
        y += step;
    }
    for (int k = 0; k < MM_ADV_FLAGS; k++) {
        adv_flag_checks[k] = new_check(adv_flag_captions[k], "Flag", this);
        adv_flag_checks[k]->setId(std::to_string(k));
        p->add(adv_flag_checks[k], adv_flag_x[k], y);
    }
    return y + step;
}

void ModMaker::show_env_object(int index)
{
    if (index < 0 || index >= MAX_ENV_OBJS)
        return;
    const EnvObjDef* o = &get_world_def()->objects[index];
    sel_env_obj = index;
    objects_page_show(&objects, o, index);
    set_int(adv_object_field, index + 1);
    get_client_state()->selected_env_obj = o->defined ? index : -1;
    for (int k = 0; k < MM_ADV_FLAGS; k++)
        adv_flag_checks[k]->setSelected(o->defined && (o->flag & adv_flag_bits[k]) != 0);

    set_real(adv_fields[0], o->bounce);
    set_real(adv_fields[1], o->friction);
    const bool thrust = o->thrust.frames >= 1;
    set_int(adv_fields[2], thrust ? o->thrust.frames : 0);
    for (int k = 0; k < 3; k++) {
        set_real(adv_fields[3 + k], thrust ? o->thrust.force[k] : 0.0);
        set_real(adv_fields[6 + k], o->force[k]);
    }
}

int ModMaker::set_env_object_field(int index, float value, int number)
{
    return objects_page_set_field(&objects, &get_world_def()->objects[sel_env_obj], index, value, number, focus_text);
}

void ModMaker::set_env_object_adv_field(int index, float value, int number)
{
    EnvObjDef* o = &get_world_def()->objects[sel_env_obj];
    if (index == 0)
        o->bounce = value;
    else if (index == 1)
        o->friction = value;
    else if (index == 2)
        o->thrust.frames = number > 0 ? number : 0;
    else if (index >= 3 && index <= 5)
        o->thrust.force[index - 3] = value;
    else if (index >= 6 && index <= 8)
        o->force[index - 6] = value;
}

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

void ModMaker::reset_copy_buffer()
{
    EnvObjDef* b = &objects.copy_buffer;
    memset(b, 0, sizeof *b);
    default_box(b);
    b->pos[0] = 1.0;
    b->pos[1] = -(double)0.1f;
    b->pos[2] = 0.25;
}

// The object changed: the mod is written and played again, and the page shows it from the file.
static void apply_and_show(ModMaker* editor, int index)
{
    editor->apply();
    editor->show_env_object(index);
}

// The Adv page's "Flag" boxes replace the edited object's whole flag word, defined or not (an
// undefined object gets its defaults back in the apply).
void ModMaker::set_env_object_flags()
{
    int flag = 0;
    for (int k = 0; k < MM_ADV_FLAGS; k++)
        if (adv_flag_checks[k]->isSelected())
            flag += adv_flag_bits[k];
    get_world_def()->objects[sel_env_obj].flag = flag;
    apply_and_show(this, sel_env_obj);
}

// One wheel notch over an Adv object row (fields 0-8) of a defined object: bounce, friction,
// thrust and force by half a unit, the thrust frames by one; a new game starts on the result.
void ModMaker::step_adv_object_row(gcn::EditField* f, int direction)
{
    const int index = mod_field_int(f->getActionEventId().c_str());
    if (index >= MM_ADV_FIRST_RULE || !get_world_def()->objects[sel_env_obj].defined)
        return;
    // Any editor field under the wheel comes here, the mod name field too (its action id reads 0):
    // `f` itself is the one field stepped.
    float value;
    int ivalue;
    step_field_of(&f, 1, f, focus_text, wheel_step, direction, &value, &ivalue);
    set_env_object_adv_field(index, value, ivalue);
    apply_new_game();
    show_env_object(sel_env_obj);
}
