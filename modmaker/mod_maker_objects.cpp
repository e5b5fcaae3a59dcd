// The Objects page and the Adv page's object rows: one of the 128 environment objects of the
// edited mod, shown in the editor's own frame (x - 1, y + 0.1, degrees, colours 0-255) and stored
// in the world's; the copy buffer behind "Copy Param", "Paste" and "Duplicate".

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
#define OBJ_NUMBER_WIDTH 30
#define OBJ_AXIS_WIDTH 63
#define OBJ_COLOR_WIDTH 32
#define OBJ_MASS_WIDTH 80
#define ADV_FIELD_X 120
#define ADV_FIELD_WIDTH 125
#define ADV_SMALL_FIELD_WIDTH 53
// The page shows positions in a frame this far from the world's: x - 1.0 and y + 0.1 (the float
// 0.1 both ways, so an untouched y shows 0.00 and not -0.00).
#define SHOWN_X_OFFSET 1.0
#define SHOWN_Y_OFFSET ((double)0.1f)
#define DEG_PER_RAD 57.29577951308232
#define RAD_PER_DEG 0.017453292519943295
// A sphere or cylinder thinner than this cannot be built; it is shown (and a sphere stored) so.
#define MIN_ROUND_SIDE 0.01f
// Trigger sounds 1-7 exist; 0 is none.
#define MAX_TRIGGER_SOUND 7
#define MAX_COLOR_NUMBER 255
// The object flag words the Adv page's boxes stand for: "Weapon", "Static", "No Grip".
static const int adv_flag_bits[MM_ADV_FLAGS] = {PART_FLAG_DISMEMBERS, OBJ_FLAG_STATIC, PART_FLAG_NO_GRIP};
static const char* const adv_flag_captions[MM_ADV_FLAGS] = {"Weapon", "Static", "No Grip"};
static const int adv_flag_x[MM_ADV_FLAGS] = {5, 95, 165};
static const char* const trigger_bit_captions[MM_TRIGGER_BITS] = {"1", "2", "4", "8"};
static const TriggerEvents object_trigger_events = {"Enable Trigger", "Id ", "Mask", "Act "};

// min(|number|, 255), taken in a wider type: |INT_MIN| does not fit an int.
static int color_number(int number)
{
    long long n = number;
    if (n < 0)
        n = -n;
    return n > MAX_COLOR_NUMBER ? MAX_COLOR_NUMBER : (int)n;
}

static void set_text(gcn::EditField* f, const char* format, double v)
{
    char text[64];
    snprintf(text, sizeof text, format, v);
    f->setText(text);
}

static gcn::CheckBox* new_check(const char* caption, const char* action, gcn::ActionListener* l)
{
    gcn::CheckBox* c = new gcn::CheckBox(caption, false);
    c->setActionEventId(action);
    c->addActionListener(l);
    style_check(c);
    return c;
}

void ModMaker::build_objects_page()
{
    gcn::Container* p = pages[MM_PAGE_OBJECTS];
    const int w = p->getWidth();
    const int step = row_height() + ROW_GAP;
    const int field_h = row_height() + 2;
    static const char* const axis_captions[MM_OBJ_PARAMS] = {
        "X:",
        "Y:",
        "Z:",
        "X:",
        "Y:",
        "Z:",
        "X:",
        "Y:",
        "Z:",
        "R:",
        "G:",
        "B:",
        "A:",
        "Mass:",
        "R:",
        "G:",
        "B:",
        "A:",
        "Trigger Sound(0 for none):",
    };
    for (int i = 0; i < MM_OBJ_PARAMS; i++) {
        obj_axis_labels[i] = new gcn::Label(axis_captions[i]);
        obj_param_fields[i] = new_editor_field("Param", i, this, &field_focus);
        obj_param_fields[i]->setHeight(field_h);
        const bool color = (i >= 9 && i <= 12) || i >= 14;
        obj_param_fields[i]->setWidth(color ? OBJ_COLOR_WIDTH : i == 13 ? OBJ_MASS_WIDTH : OBJ_AXIS_WIDTH);
        obj_param_fields[i]->setText(color ? "0" : i == 13 ? "0.0000" : "0.00");
    }
    // A label and its field, then the next pair: returns where the next pair starts.
    auto pair = [&](int i, int x, int y) {
        p->add(obj_axis_labels[i], x, y);
        x += obj_axis_labels[i]->getWidth() + 1;
        p->add(obj_param_fields[i], x, y);
        return x + obj_param_fields[i]->getWidth() + 3;
    };

    int y = 5;
    obj_title_label = new gcn::Label("Environment Object ");
    p->add(obj_title_label, 5, y);
    obj_number_field = new_editor_field("Object", 0, this, &field_focus);
    obj_number_field->setActionEventId("Object");
    obj_number_field->setText("1");
    obj_number_field->setWidth(OBJ_NUMBER_WIDTH);
    obj_number_field->setHeight(field_h);
    p->add(obj_number_field, 5 + obj_title_label->getWidth() + 5, y);
    y += step;
    // The title row has no room left in the interface font: "Enable" stands at the right edge of
    // the row below, beside the short "Position".
    obj_enable_check = new_check("Enable", "Enable", this);
    p->add(obj_enable_check, w - obj_enable_check->getWidth() - 5, y);

    gcn::Label** headings[3] = {&obj_position_label, &obj_scale_label, &obj_rotation_label};
    static const char* const heading_captions[3] = {"Position", "Scale", "Rotation"};
    for (int row = 0; row < 3; row++) {
        *headings[row] = new gcn::Label(heading_captions[row]);
        p->add(*headings[row], 5, y);
        y += step;
        int x = 3;
        for (int k = 0; k < 3; k++)
            x = pair(row * 3 + k, x, y);
        y += step;
    }
    obj_color_label = new gcn::Label("Color");
    p->add(obj_color_label, 5, y);
    y += step;
    int x = 3;
    for (int k = 0; k < 4; k++)
        x = pair(9 + k, x, y);
    y += step;

    static const char* const shapes[MM_OBJ_SHAPES] = {"Sphere", "Box", "Cylinder"};
    x = 5;
    for (int k = 0; k < MM_OBJ_SHAPES; k++) {
        obj_shape_radios[k] = new_radio(shapes[k], "type", k == SHAPE_BOX, this);
        obj_shape_radios[k]->setId(std::to_string(k));
        obj_shape_radios[k]->setActionEventId("Shape");
        p->add(obj_shape_radios[k], x, y);
        x += obj_shape_radios[k]->getWidth() + 10;
    }
    y += step;

    x = pair(13, 5, y);
    obj_visible_check = new_check("Visible", "Visible", this);
    obj_visible_check->setSelected(true);
    p->add(obj_visible_check, x + 7, y);
    y += step;

    obj_trigger_check = new_check("Enable Trigger System", "Enable Trigger", this);
    p->add(obj_trigger_check, 5, y);
    y += step;

    static const char* const trigger_captions[3] = {"Group:", "Collide with:", "Trigger Action:"};
    for (int k = 0; k < 3; k++)
        obj_trigger_labels[k] = new gcn::Label(trigger_captions[k]);
    p->add(obj_trigger_labels[0], 5, y);
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        obj_trigger_id_radios[k] = new_radio(trigger_bit_captions[k], "Trigger Id", false, this);
        obj_trigger_id_radios[k]->setActionEventId("Id " + std::to_string(k));
    }
    // The group buttons stand right-aligned, clear of the longer label below them; each mask box
    // stands under the button of its caption.
    const int bit_w = obj_trigger_id_radios[0]->getWidth() + 2;
    const int bits_x = w - 3 - MM_TRIGGER_BITS * bit_w;
    const int label_end = 5 + obj_trigger_labels[1]->getWidth() + 4;
    x = bits_x > label_end ? bits_x : label_end;
    int bit_x[MM_TRIGGER_BITS];
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        bit_x[k] = x;
        p->add(obj_trigger_id_radios[k], x, y);
        x += bit_w;
    }
    y += step;
    p->add(obj_trigger_labels[1], 5, y);
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        obj_trigger_mask_checks[k] = new_check(trigger_bit_captions[k], "Mask", this);
        p->add(obj_trigger_mask_checks[k], bit_x[k], y);
    }
    y += step;
    p->add(obj_trigger_labels[2], 5, y);
    y += step;
    static const char* const acts[MM_TRIGGER_BITS] = {"None", "You", "Vav", "Draw"};
    int acts_width = 0;
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        obj_trigger_act_radios[k] = new_radio(acts[k], "Trigger Act", false, this);
        obj_trigger_act_radios[k]->setId(std::to_string(k));
        obj_trigger_act_radios[k]->setActionEventId("Act " + std::to_string(k));
        acts_width += obj_trigger_act_radios[k]->getWidth();
    }
    // The four share the row's free width as their gaps.
    const int acts_gap = (w - 4 - acts_width) / (MM_TRIGGER_BITS - 1);
    x = 2;
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        p->add(obj_trigger_act_radios[k], x, y);
        x += obj_trigger_act_radios[k]->getWidth() + (acts_gap > 0 ? acts_gap : 0);
    }
    y += step;
    x = 3;
    for (int k = 0; k < 4; k++)
        x = pair(14 + k, x, y);
    y += step;
    pair(18, 5, y);
    y += step + 2;

    static const char* const copies[MM_OBJ_COPY_BUTTONS] = {"Copy Param", "Paste", "Duplicate"};
    static const int copy_ids[MM_OBJ_COPY_BUTTONS] = {0, 1, 3};
    x = 5;
    for (int k = 0; k < MM_OBJ_COPY_BUTTONS; k++) {
        gcn::Button* b = new gcn::Button(copies[k]);
        b->setId(std::to_string(copy_ids[k]));
        b->setActionEventId("Copy " + std::to_string(copy_ids[k]));
        b->addActionListener(this);
        b->setBaseColor(gcn::Color(170, 170, 170, 170));
        p->add(b, x, y);
        x += b->getWidth() + 8;
        obj_copy_buttons[k] = b;
    }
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

void ModMaker::destroy_object_pages()
{
    delete obj_enable_check;
    delete obj_title_label;
    delete obj_number_field;
    for (int i = 0; i < MM_OBJ_PARAMS; i++) {
        delete obj_axis_labels[i];
        delete obj_param_fields[i];
    }
    delete obj_position_label;
    delete obj_scale_label;
    delete obj_rotation_label;
    delete obj_color_label;
    free_widgets(obj_shape_radios);
    delete obj_visible_check;
    free_widgets(obj_trigger_labels);
    delete obj_trigger_check;
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        delete obj_trigger_id_radios[k];
        delete obj_trigger_mask_checks[k];
        delete obj_trigger_act_radios[k];
    }
    free_widgets(obj_copy_buttons);
    free_widgets(adv_flag_checks);
    joint_objects_page_free(&ejoint);
}

void ModMaker::show_env_object(int index)
{
    if (index < 0 || index >= MAX_ENV_OBJS)
        return;
    const EnvObjDef* o = &get_world_def()->objects[index];
    sel_env_obj = index;
    set_int(obj_number_field, index + 1);
    set_int(adv_object_field, index + 1);
    get_client_state()->selected_env_obj = o->defined ? index : -1;
    obj_enable_check->setSelected(o->defined != 0);
    obj_visible_check->setSelected(o->defined && o->visible != 0);
    for (int k = 0; k < MM_ADV_FLAGS; k++)
        adv_flag_checks[k]->setSelected(o->defined && (o->flag & adv_flag_bits[k]) != 0);

    set_real(obj_param_fields[0], o->pos[0] - SHOWN_X_OFFSET);
    set_real(obj_param_fields[1], o->pos[1] + SHOWN_Y_OFFSET);
    set_real(obj_param_fields[2], o->pos[2]);
    // Only the text is held to what can be built; the record keeps what it has.
    const bool round = o->shape == SHAPE_SPHERE || o->shape == SHAPE_CYLINDER;
    for (int k = 0; k < 3; k++) {
        const bool thin = round && (k == 0 || (k == 1 && o->shape == SHAPE_CYLINDER)) && o->sides[k] < MIN_ROUND_SIDE;
        set_real(obj_param_fields[3 + k], thin ? 0.01 : o->sides[k]);
        set_real(obj_param_fields[6 + k], o->rot[k] * DEG_PER_RAD);
        set_int(obj_param_fields[14 + k], shown_color(o->trigger.color[k]));
    }
    for (int k = 0; k < 4; k++)
        set_int(obj_param_fields[9 + k], shown_color(o->color[k]));
    set_text(obj_param_fields[13], "%.4f", o->mass > 0 ? o->mass : 0.0001);
    for (int k = 0; k < MM_OBJ_SHAPES; k++)
        obj_shape_radios[k]->setSelected(false);
    if (o->shape < MM_OBJ_SHAPES)
        obj_shape_radios[o->shape]->setSelected(true);

    // A trigger id that is none of 1, 2, 4, 8 shows as no trigger.
    show_trigger_widgets(&o->trigger,
                         {obj_trigger_check, obj_trigger_id_radios, obj_trigger_mask_checks, obj_trigger_act_radios});
    set_int(obj_param_fields[17], shown_color(o->trigger.color[3]));
    set_int(obj_param_fields[18], o->trigger.sound);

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
    EnvObjDef* o = &get_world_def()->objects[sel_env_obj];
    const int n = color_number(number);
    int refused = 0;
    if (index == 0) {
        o->pos[0] = (float)(value + SHOWN_X_OFFSET);
    } else if (index == 1) {
        o->pos[1] = (float)(value - SHOWN_Y_OFFSET);
    } else if (index == 2) {
        o->pos[2] = value;
    } else if (index >= 3 && index <= 5) {
        if (value > 0)
            o->sides[index - 3] = value;
        else
            refused = 1;
    } else if (index >= 6 && index <= 8) {
        o->rot[index - 6] = value * RAD_PER_DEG;
    } else if (index >= 9 && index <= 12) {
        o->color[index - 9] = n / 255.0f;
    } else if (index == 13) {
        if (value > 0)
            o->mass = value;
        else
            refused = 1;
    } else if (index >= 14 && index <= 17) {
        set_trigger_value(&o->trigger, index - 14, n);
    } else if (index == 18) {
        if (n > MAX_TRIGGER_SOUND) {
            obj_param_fields[18]->setText(focus_text);
            refused = 1;
        } else {
            set_trigger_value(&o->trigger, 4, n);
        }
    }
    if (o->shape == SHAPE_SPHERE && o->sides[0] < MIN_ROUND_SIDE)
        o->sides[0] = MIN_ROUND_SIDE;
    // The writer gives the object a trigger colour only while one component is set; the colour the
    // fight shows (color_on) stays the fight's. Whatever field changed, the flag is counted again.
    set_trigger_value(&o->trigger, -1, 0);
    return refused;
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
    EnvObjDef* b = &obj_copy_buffer;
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

void ModMaker::objects_action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    gcn::Widget* source = event.getSource();
    WorldDef* world = get_world_def();
    EnvObjDef* o = &world->objects[sel_env_obj];
    if (id == "Enable") {
        // An object enabled again starts from the defaults, not from what it held before.
        set_object_defaults();
        o->defined = obj_enable_check->isSelected() ? 1 : 0;
        apply_and_show(this, sel_env_obj);
        return;
    }
    if (!o->defined)
        return;
    if (id == "Visible") {
        o->visible = obj_visible_check->isSelected() ? 1 : 0;
    } else if (id == "Shape") {
        const int shape = mod_field_int(source->getId().c_str());
        if (shape < 0 || shape >= MM_OBJ_SHAPES)
            return;
        o->shape = (uint8_t)shape;
    } else if (id == "Copy 0") {
        copy_env_object(&obj_copy_buffer, o);
        return;
    } else if (id == "Copy 1") {
        copy_env_object(o, &obj_copy_buffer);
    } else if (id == "Copy 3") {
        const int free_slot = first_free_object();
        if (free_slot < 0)
            return;
        EnvObjDef* copy = &world->objects[free_slot];
        copy->defined = 1;
        copy_env_object(copy, o);
        memcpy(copy->pos, o->pos, sizeof copy->pos);
        sel_env_obj = free_slot;
    } else {
        const TriggerWidgets w = {obj_trigger_check, obj_trigger_id_radios, obj_trigger_mask_checks,
                                  obj_trigger_act_radios};
        if (trigger_event(id, &o->trigger, w, object_trigger_events) != 1)
            return;
    }
    apply_and_show(this, sel_env_obj);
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

void ModMaker::begin_object_edit(gcn::Widget* source)
{
    if (source == obj_number_field) {
        save_and_clear(obj_number_field, focus_text);
        return;
    }
    if (source->getId() != "Param" || !get_world_def()->objects[sel_env_obj].defined)
        return;
    save_and_clear(static_cast<gcn::EditField*>(source), focus_text);
}

void ModMaker::commit_object_edit(gcn::Widget* source)
{
    if (source == obj_number_field) {
        if (obj_number_field->getText().empty())
            obj_number_field->setText(focus_text);
        else
            select_env_object(obj_number_field, 0);
        return;
    }
    // A field of an undefined object keeps what was typed until the page is shown again.
    if (source->getId() != "Param" || !get_world_def()->objects[sel_env_obj].defined)
        return;
    gcn::EditField* f = static_cast<gcn::EditField*>(source);
    if (f->getText().empty()) {
        f->setText(focus_text);
        return;
    }
    const int index = mod_field_int(f->getActionEventId().c_str());
    const std::string text = f->getText();
    set_env_object_field(index, mod_field_real(text.c_str()), mod_field_int_clamped(text.c_str()));
    apply_and_show(this, sel_env_obj);
}

void ModMaker::step_object_edit(gcn::Widget* source, int direction)
{
    if (source == obj_number_field) {
        select_env_object(obj_number_field, direction);
        return;
    }
    if (source->getId() != "Param" || !get_world_def()->objects[sel_env_obj].defined)
        return;
    float value;
    int ivalue;
    const int index =
        step_field_of(obj_param_fields, MM_OBJ_PARAMS, source, focus_text, wheel_step, direction, &value, &ivalue);
    if (index < 0)
        return;
    set_env_object_field(index, value, ivalue);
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
