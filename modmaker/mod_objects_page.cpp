// The mod editor's Objects page: its widgets, the copy buffer, and the edits and actions of the
// edited environment object.

#include "modmaker/mod_objects_page.h"

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <stdio.h>
#include <string.h>

#include <string>

#include "gui/edit_field.h"
#include "modmaker/mod_maker.h"
#include "modmaker/mod_maker_local.h"
#include "simulation/world.h"

// Rows are a label's height and this gap apart, as on the Rules page.
#define ROW_GAP 3
#define OBJ_NUMBER_WIDTH 30
#define OBJ_AXIS_WIDTH 63
#define OBJ_COLOR_WIDTH 32
#define OBJ_MASS_WIDTH 80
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

void objects_page_build(ObjectsPage* pg, gcn::Container* p, ModMaker* editor, FieldFocusListener* typing)
{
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
        pg->axis_labels[i] = new gcn::Label(axis_captions[i]);
        pg->params[i] = new_editor_field("Param", i, editor, typing);
        pg->params[i]->setHeight(field_h);
        const bool color = (i >= 9 && i <= 12) || i >= 14;
        pg->params[i]->setWidth(color ? OBJ_COLOR_WIDTH : i == 13 ? OBJ_MASS_WIDTH : OBJ_AXIS_WIDTH);
        pg->params[i]->setText(color ? "0" : i == 13 ? "0.0000" : "0.00");
    }
    // A label and its field, then the next pair: returns where the next pair starts.
    auto pair = [&](int i, int x, int y) {
        p->add(pg->axis_labels[i], x, y);
        x += pg->axis_labels[i]->getWidth() + 1;
        p->add(pg->params[i], x, y);
        return x + pg->params[i]->getWidth() + 3;
    };

    int y = 5;
    pg->title = new gcn::Label("Environment Object ");
    p->add(pg->title, 5, y);
    pg->number = new_editor_field("Object", 0, editor, typing);
    pg->number->setActionEventId("Object");
    pg->number->setText("1");
    pg->number->setWidth(OBJ_NUMBER_WIDTH);
    pg->number->setHeight(field_h);
    p->add(pg->number, 5 + pg->title->getWidth() + 5, y);
    y += step;
    // The title row has no room left in the interface font: "Enable" stands at the right edge of
    // the row below, beside the short "Position".
    pg->enable = new_check("Enable", "Enable", editor);
    p->add(pg->enable, w - pg->enable->getWidth() - 5, y);

    gcn::Label** headings[3] = {&pg->position_label, &pg->scale_label, &pg->rotation_label};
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
    pg->color_label = new gcn::Label("Color");
    p->add(pg->color_label, 5, y);
    y += step;
    int x = 3;
    for (int k = 0; k < 4; k++)
        x = pair(9 + k, x, y);
    y += step;

    static const char* const shapes[MM_OBJ_SHAPES] = {"Sphere", "Box", "Cylinder"};
    x = 5;
    for (int k = 0; k < MM_OBJ_SHAPES; k++) {
        pg->shape_radios[k] = new_radio(shapes[k], "type", k == SHAPE_BOX, editor);
        pg->shape_radios[k]->setId(std::to_string(k));
        pg->shape_radios[k]->setActionEventId("Shape");
        p->add(pg->shape_radios[k], x, y);
        x += pg->shape_radios[k]->getWidth() + 10;
    }
    y += step;

    x = pair(13, 5, y);
    pg->visible = new_check("Visible", "Visible", editor);
    pg->visible->setSelected(true);
    p->add(pg->visible, x + 7, y);
    y += step;

    pg->trigger = new_check("Enable Trigger System", "Enable Trigger", editor);
    p->add(pg->trigger, 5, y);
    y += step;

    static const char* const trigger_captions[3] = {"Group:", "Collide with:", "Trigger Action:"};
    for (int k = 0; k < 3; k++)
        pg->trigger_labels[k] = new gcn::Label(trigger_captions[k]);
    p->add(pg->trigger_labels[0], 5, y);
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        pg->trigger_id_radios[k] = new_radio(trigger_bit_captions[k], "Trigger Id", false, editor);
        pg->trigger_id_radios[k]->setActionEventId("Id " + std::to_string(k));
    }
    // The group buttons stand right-aligned, clear of the longer label below them; each mask box
    // stands under the button of its caption.
    const int bit_w = pg->trigger_id_radios[0]->getWidth() + 2;
    const int bits_x = w - 3 - MM_TRIGGER_BITS * bit_w;
    const int label_end = 5 + pg->trigger_labels[1]->getWidth() + 4;
    x = bits_x > label_end ? bits_x : label_end;
    int bit_x[MM_TRIGGER_BITS];
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        bit_x[k] = x;
        p->add(pg->trigger_id_radios[k], x, y);
        x += bit_w;
    }
    y += step;
    p->add(pg->trigger_labels[1], 5, y);
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        pg->trigger_mask_checks[k] = new_check(trigger_bit_captions[k], "Mask", editor);
        p->add(pg->trigger_mask_checks[k], bit_x[k], y);
    }
    y += step;
    p->add(pg->trigger_labels[2], 5, y);
    y += step;
    static const char* const acts[MM_TRIGGER_BITS] = {"None", "You", "Vav", "Draw"};
    int acts_width = 0;
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        pg->trigger_act_radios[k] = new_radio(acts[k], "Trigger Act", false, editor);
        pg->trigger_act_radios[k]->setId(std::to_string(k));
        pg->trigger_act_radios[k]->setActionEventId("Act " + std::to_string(k));
        acts_width += pg->trigger_act_radios[k]->getWidth();
    }
    // The four share the row's free width as their gaps.
    const int acts_gap = (w - 4 - acts_width) / (MM_TRIGGER_BITS - 1);
    x = 2;
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        p->add(pg->trigger_act_radios[k], x, y);
        x += pg->trigger_act_radios[k]->getWidth() + (acts_gap > 0 ? acts_gap : 0);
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
        b->addActionListener(editor);
        b->setBaseColor(gcn::Color(170, 170, 170, 170));
        p->add(b, x, y);
        x += b->getWidth() + 8;
        pg->copy_buttons[k] = b;
    }
}

void objects_page_free(ObjectsPage* pg)
{
    free_widget(pg->enable);
    free_widget(pg->title);
    free_widget(pg->number);
    free_widgets(pg->axis_labels);
    free_widgets(pg->params);
    free_widget(pg->position_label);
    free_widget(pg->scale_label);
    free_widget(pg->rotation_label);
    free_widget(pg->color_label);
    free_widgets(pg->shape_radios);
    free_widget(pg->visible);
    free_widgets(pg->trigger_labels);
    free_widget(pg->trigger);
    free_widgets(pg->trigger_id_radios);
    free_widgets(pg->trigger_mask_checks);
    free_widgets(pg->trigger_act_radios);
    free_widgets(pg->copy_buttons);
}

bool objects_page_has_field(const ObjectsPage* pg, const gcn::Widget* w)
{
    return (w && w == pg->number) || holds_widget(pg->params, w);
}

void objects_page_show(ObjectsPage* pg, const EnvObjDef* o, int index)
{
    set_int(pg->number, index + 1);
    pg->enable->setSelected(o->defined != 0);
    pg->visible->setSelected(o->defined && o->visible != 0);

    set_real(pg->params[0], o->pos[0] - SHOWN_X_OFFSET);
    set_real(pg->params[1], o->pos[1] + SHOWN_Y_OFFSET);
    set_real(pg->params[2], o->pos[2]);
    // Only the text is held to what can be built; the record keeps what it has.
    const bool round = o->shape == SHAPE_SPHERE || o->shape == SHAPE_CYLINDER;
    for (int k = 0; k < 3; k++) {
        const bool thin = round && (k == 0 || (k == 1 && o->shape == SHAPE_CYLINDER)) && o->sides[k] < MIN_ROUND_SIDE;
        set_real(pg->params[3 + k], thin ? 0.01 : o->sides[k]);
        set_real(pg->params[6 + k], o->rot[k] * DEG_PER_RAD);
        set_int(pg->params[14 + k], shown_color(o->trigger.color[k]));
    }
    for (int k = 0; k < 4; k++)
        set_int(pg->params[9 + k], shown_color(o->color[k]));
    set_text(pg->params[13], "%.4f", o->mass > 0 ? o->mass : 0.0001);
    for (int k = 0; k < MM_OBJ_SHAPES; k++)
        pg->shape_radios[k]->setSelected(false);
    if (o->shape < MM_OBJ_SHAPES)
        pg->shape_radios[o->shape]->setSelected(true);

    // A trigger id that is none of 1, 2, 4, 8 shows as no trigger.
    show_trigger_widgets(&o->trigger,
                         {pg->trigger, pg->trigger_id_radios, pg->trigger_mask_checks, pg->trigger_act_radios});
    set_int(pg->params[17], shown_color(o->trigger.color[3]));
    set_int(pg->params[18], o->trigger.sound);
}

int objects_page_set_field(ObjectsPage* pg, EnvObjDef* o, int index, float value, int number, const char* restore)
{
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
            pg->params[18]->setText(restore);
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

// The object changed: the mod is written and played again, and the page shows it from the file.
static void apply_and_show(ModMaker* editor, int index)
{
    editor->apply();
    editor->show_env_object(index);
}

void objects_page_action(ObjectsPage* pg, ModMaker* editor, const std::string& id, gcn::Widget* source)
{
    WorldDef* world = get_world_def();
    EnvObjDef* o = &world->objects[editor->edited_object()];
    if (id == "Enable") {
        // An object enabled again starts from the defaults, not from what it held before.
        ModMaker::set_object_defaults();
        o->defined = pg->enable->isSelected() ? 1 : 0;
        apply_and_show(editor, editor->edited_object());
        return;
    }
    if (!o->defined)
        return;
    if (id == "Visible") {
        o->visible = pg->visible->isSelected() ? 1 : 0;
    } else if (id == "Shape") {
        const int shape = mod_field_int(source->getId().c_str());
        if (shape < 0 || shape >= MM_OBJ_SHAPES)
            return;
        o->shape = (uint8_t)shape;
    } else if (id == "Copy 0") {
        ModMaker::copy_env_object(&pg->copy_buffer, o);
        return;
    } else if (id == "Copy 1") {
        ModMaker::copy_env_object(o, &pg->copy_buffer);
    } else if (id == "Copy 3") {
        const int free_slot = first_free_object();
        if (free_slot < 0)
            return;
        EnvObjDef* copy = &world->objects[free_slot];
        copy->defined = 1;
        ModMaker::copy_env_object(copy, o);
        memcpy(copy->pos, o->pos, sizeof copy->pos);
        // The copy becomes the edited object as it is shown.
        apply_and_show(editor, free_slot);
        return;
    } else {
        const TriggerWidgets w = {pg->trigger, pg->trigger_id_radios, pg->trigger_mask_checks, pg->trigger_act_radios};
        if (trigger_event(id, &o->trigger, w, object_trigger_events) != 1)
            return;
    }
    apply_and_show(editor, editor->edited_object());
}

void objects_page_begin_edit(ObjectsPage* pg, ModMaker* editor, gcn::Widget* source, char* focus_text)
{
    if (source == pg->number) {
        save_and_clear(pg->number, focus_text);
        return;
    }
    if (source->getId() != "Param" || !get_world_def()->objects[editor->edited_object()].defined)
        return;
    save_and_clear(static_cast<gcn::EditField*>(source), focus_text);
}

void objects_page_commit(ObjectsPage* pg, ModMaker* editor, gcn::Widget* source, const char* focus_text)
{
    if (source == pg->number) {
        if (pg->number->getText().empty())
            pg->number->setText(focus_text);
        else
            editor->select_env_object(pg->number, 0);
        return;
    }
    // A field of an undefined object keeps what was typed until the page is shown again.
    if (source->getId() != "Param" || !get_world_def()->objects[editor->edited_object()].defined)
        return;
    gcn::EditField* f = static_cast<gcn::EditField*>(source);
    if (f->getText().empty()) {
        f->setText(focus_text);
        return;
    }
    const int index = mod_field_int(f->getActionEventId().c_str());
    const std::string text = f->getText();
    editor->set_env_object_field(index, mod_field_real(text.c_str()), mod_field_int_clamped(text.c_str()));
    apply_and_show(editor, editor->edited_object());
}

void objects_page_step(ObjectsPage* pg, ModMaker* editor, gcn::Widget* source, int direction, const char* focus_text,
                       float step)
{
    if (source == pg->number) {
        editor->select_env_object(pg->number, direction);
        return;
    }
    if (source->getId() != "Param" || !get_world_def()->objects[editor->edited_object()].defined)
        return;
    float value;
    int ivalue;
    const int index = step_field_of(pg->params, MM_OBJ_PARAMS, source, focus_text, step, direction, &value, &ivalue);
    if (index < 0)
        return;
    editor->set_env_object_field(index, value, ivalue);
    apply_and_show(editor, editor->edited_object());
}
