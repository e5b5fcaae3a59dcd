/*
 * Builds and drives the Joint page, which edits one joint of the fighter chosen on the Body page.
 * The build step lays out the joint figure, a name label, seventeen Joint Mod fields and the
 * trigger rows, and places the shared fighter radios it is given. The show step fills the fields
 * from a JointDef, and set_field writes one field back into the edited row. A wheel notch or a
 * trigger click becomes a write, an apply through ModMaker and a reshow. Position x is shown less
 * SHOWN_X_OFFSET and z moved by vav_offset(player). The write undoes both, so showing and writing
 * must use the same player.
 */
#include "modmaker/mod_joint_page.h"

#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>

#include <string>

#include "gui/edit_field.h"
#include "gui/vk_check_box.h"
#include "modmaker/mod_maker.h"
#include "modmaker/mod_maker_local.h"
#include "simulation/world.h"

// Positions show x less this, so the fighters' middle reads 0.
#define SHOWN_X_OFFSET 1.0
#define RIGHT_X 120
#define NAME_WIDTH 100
#define WIDE_FIELD_WIDTH 120
#define SMALL_FIELD_WIDTH 32

static const char* const axis_captions[3] = {"X:", "Y:", "Z:"};
static const char* const color_captions[4] = {"R:", "G:", "B:", "A:"};
static const int color_label_x[4] = {5, 67, 129, 191};

static const TriggerEvents joint_trigger_events = {"Enable Joint Trigger", "Joint Id ", "Joint Mask", "Joint Act "};

void joint_page_build(JointPage* jp, gcn::Container* p, int width, int trigger_right, gcn::RadioButton* const player[2],
                      ModMaker* editor, FieldFocusListener* typing)
{
    // For a width of 300 this gives 80: position and axis fields are 80 wide and the range fields
    // 70.
    const int third = width / 3 - 20;
    add_joint_figure(p, jp->radios, "Joint Mod", "Joint", editor);
    // These radios are the Body page's copies; joint_page_free leaves them to that page.
    p->add(player[0], RIGHT_X, 20);
    p->add(player[1], 190, 20);
    jp->labels[0] = new gcn::Label("");
    jp->labels[0]->setWidth(NAME_WIDTH);
    p->add(jp->labels[0], RIGHT_X, 5);

    // Fields 0..11 are reals shown as "0.00" and 12..16 are integers shown as "0". The order is
    // position 0..2, axis 3..5, range high and low 6..7, then velocity, radius, strength and
    // damage threshold 8..11, trigger colour 12..15 and sound 16.
    for (int i = 0; i < MM_JOINT_FIELDS; i++) {
        gcn::EditField* f = new_editor_field("Joint Mod", i, editor, typing);
        f->setText(i < 12 ? "0.00" : "0");
        f->setWidth(i == 6 || i == 7    ? third - 10
                    : i >= 8 && i <= 11 ? WIDE_FIELD_WIDTH
                    : i >= 12           ? SMALL_FIELD_WIDTH
                                        : third);
        jp->fields[i] = f;
    }
    const int lh = jp->labels[0]->getHeight();
    const int fh = jp->fields[0]->getHeight();

    // The left column: Position and Axis rows, then the Range line.
    static const char* const headings[2] = {"Position", "Axis"};
    int heading_y = 200;
    int row_y = 0;
    for (int h = 0; h < 2; h++) {
        // Labels 1 to 4 are the Position heading and its X/Y/Z, and labels 5 to 8 are the same for
        // Axis.
        jp->labels[1 + h * 4] = new gcn::Label(headings[h]);
        p->add(jp->labels[1 + h * 4], 5, heading_y);
        row_y = heading_y + lh;
        int x = 5;
        for (int k = 0; k < 3; k++) {
            gcn::Label* l = new gcn::Label(axis_captions[k]);
            jp->labels[2 + h * 4 + k] = l;
            p->add(l, x, row_y);
            x += l->getWidth();
            // Fields sit 2 pixels higher than their label, so the text lines up.
            p->add(jp->fields[h * 3 + k], x, row_y - 2);
            x += jp->fields[h * 3 + k]->getWidth() + 2;
        }
        // The Axis heading starts where the Position fields end, less 4 pixels.
        heading_y = row_y - 4 + fh;
    }
    // The Range line sits one pixel below the last axis row.
    const int range_y = row_y + fh + 1;
    jp->labels[9] = new gcn::Label("Range");
    jp->labels[10] = new gcn::Label("High:");
    jp->labels[11] = new gcn::Label("Low:");
    p->add(jp->labels[9], 5, range_y);
    int x = jp->labels[9]->getWidth() + 10;
    p->add(jp->labels[10], x, range_y);
    x += jp->labels[10]->getWidth();
    p->add(jp->fields[6], x, range_y - 2);
    x += jp->fields[6]->getWidth() + 10;
    p->add(jp->labels[11], x, range_y);
    x += jp->labels[11]->getWidth();
    p->add(jp->fields[7], x, range_y - 2);

    // The right column: each label with its field below it.
    static const char* const right[4] = {"Velocity", "Radius", "Strength", "Damage Threshold"};
    // The right column starts just below the fighter radios.
    int y = 20 + player[0]->getHeight();
    for (int k = 0; k < 4; k++) {
        jp->labels[12 + k] = new gcn::Label(right[k]);
        p->add(jp->labels[12 + k], RIGHT_X, y);
        y += lh;
        p->add(jp->fields[8 + k], RIGHT_X, y);
        y += fh + 5;
    }

    jp->trigger_check = new VKCheckBox("Enable Trigger System", false);
    jp->trigger_check->setActionEventId("Enable Joint Trigger");
    jp->trigger_check->addActionListener(editor);
    style_trigger_check(jp->trigger_check);
    const int check_y = range_y + lh;
    p->add(jp->trigger_check, 5, check_y);
    static const char* const trigger_captions[3] = {"Group:", "Collide with:", "Trigger Action:"};
    y = check_y + jp->trigger_check->getHeight();
    for (int k = 0; k < 3; k++) {
        jp->trigger_labels[k] = new gcn::Label(trigger_captions[k]);
        p->add(jp->trigger_labels[k], 5, y);
        y += lh;
    }
    // The trigger rows take their heights from the labels placed just above them.
    const int group_y = jp->trigger_labels[0]->getY();
    const int collide_y = jp->trigger_labels[1]->getY();
    const int act_y = jp->trigger_labels[2]->getY() + lh - 4;
    add_fighter_trigger_rows(p, "Joint Trigger", joint_trigger_events, trigger_right, group_y, collide_y, act_y,
                             jp->trigger_id_radios, jp->mask_checks, jp->trigger_act_radios, editor);
    const int color_y = act_y + lh + 2;
    for (int k = 0; k < 4; k++) {
        jp->color_labels[k] = new gcn::Label(color_captions[k]);
        p->add(jp->color_labels[k], color_label_x[k], color_y);
        // Every colour field is offset by the width of "R:", so the four columns sit at fixed
        // steps of 62.
        p->add(jp->fields[12 + k], color_label_x[k] + jp->color_labels[0]->getWidth(), color_y - 1);
    }
    const int sound_y = color_y + fh + 5;
    jp->sound_label = new gcn::Label("Trigger Sound(0 for none):");
    p->add(jp->sound_label, 5, sound_y);
    p->add(jp->fields[16], jp->sound_label->getWidth() + 10, sound_y - 1);
}

// Children before the page containers the editor deletes after this.
void joint_page_free(JointPage* jp)
{
    // The fighter radios are not freed here, because the Body page's record owns them.
    free_widgets(jp->radios);
    free_widgets(jp->labels);
    free_widgets(jp->fields);
    free_widgets(jp->trigger_labels);
    free_widget(jp->trigger_check);
    free_widgets(jp->trigger_id_radios);
    free_widgets(jp->mask_checks);
    free_widgets(jp->trigger_act_radios);
    free_widgets(jp->color_labels);
    free_widget(jp->sound_label);
}

bool joint_page_has_field(const JointPage* jp, const gcn::Widget* w) { return holds_widget(jp->fields, w); }

void joint_page_show(JointPage* jp, const JointDef* j, int player)
{
    // A joint with no name shows an empty caption.
    jp->labels[0]->setCaption(j->name ? j->name : "");
    jp->labels[0]->setWidth(NAME_WIDTH);
    // A stored x of 1.25 shows as 0.25.
    set_real(jp->fields[0], j->pos[0] - SHOWN_X_OFFSET);
    set_real(jp->fields[1], j->pos[1]);
    set_real(jp->fields[2], j->pos[2] + vav_offset(player));
    for (int k = 0; k < 3; k++)
        set_real(jp->fields[3 + k], j->axis[k]);
    set_real(jp->fields[6], j->range_hi);
    set_real(jp->fields[7], j->range_lo);
    set_real(jp->fields[8], j->velocity);
    set_real(jp->fields[9], j->radius);
    set_real(jp->fields[10], j->strength);
    set_int(jp->fields[11], j->dm_threshold);
    show_trigger_widgets(&j->trigger,
                         {jp->trigger_check, jp->trigger_id_radios, jp->mask_checks, jp->trigger_act_radios});
    gcn::EditField* const colors[4] = {jp->fields[12], jp->fields[13], jp->fields[14], jp->fields[15]};
    show_trigger_values(&j->trigger, colors, jp->fields[16]);
}

void joint_page_set_field(int player, int joint, int index, float value, int ivalue)
{
    // When there is no row for this player and joint, nothing is written.
    JointDef* j = edited_joint_row(player, joint);
    if (!j)
        return;
    if (index == 0) {
        // This inverts the show: a typed 0.25 stores 1.25. Likewise z subtracts what the show
        // added, so the same player reads the typed value back.
        j->pos[0] = (float)(value + SHOWN_X_OFFSET);
    } else if (index == 1) {
        j->pos[1] = value;
    } else if (index == 2) {
        j->pos[2] = (float)(value - vav_offset(player));
    } else if (index >= 3 && index <= 5) {
        // Kept as typed: the mod holds the axis unnormalised and the world build normalises it.
        j->axis[index - 3] = value;
    } else if (index == 6) {
        j->range_hi = value;
    } else if (index == 7) {
        j->range_lo = value;
    } else if (index == 8) {
        j->velocity = value;
    } else if (index == 9) {
        // A radius of zero or less is ignored and the old radius stays.
        if (value > 0)
            j->radius = value;
    } else if (index == 10) {
        j->strength = value;
    } else if (index == 11) {
        j->dm_threshold = ivalue;
    } else if (index >= 12 && index <= 15) {
        // Colour slots 0..3 and sound slot 4 return here, so they skip the closing call below.
        set_trigger_value(&j->trigger, index - 12, ivalue);
        return;
    } else if (index == 16) {
        set_trigger_value(&j->trigger, 4, ivalue);
        return;
    }
    // Every field that is not a trigger value ends with this call for slot -1.
    set_trigger_value(&j->trigger, -1, 0);
}

void joint_page_step(const JointPage* jp, ModMaker* editor, gcn::Widget* source, const char* restore, float step,
                     int delta)
{
    float value;
    int ivalue;
    // A negative index means the source is not one of this page's fields, so nothing happens.
    const int index = step_field_of(jp->fields, MM_JOINT_FIELDS, source, restore, step, delta, &value, &ivalue);
    if (index < 0)
        return;
    // The write goes through the editor, which picks the edited player and joint. The reshow then
    // puts the stored value back into the field.
    editor->set_joint_field(index, value, ivalue);
    editor->apply();
    editor->show_joint(editor->edited_joint());
}

void joint_page_trigger(const JointPage* jp, ModMaker* editor, const std::string& id)
{
    JointDef* j = edited_joint_row(editor->edited_player(), editor->edited_joint());
    if (!j)
        return;
    const TriggerWidgets w = {jp->trigger_check, jp->trigger_id_radios, jp->mask_checks, jp->trigger_act_radios};
    // Only a result of 1 leads to an apply and a reshow; any other result returns here.
    if (trigger_event(id, &j->trigger, w, joint_trigger_events) != 1)
        return;
    editor->apply();
    editor->show_joint(editor->edited_joint());
}
