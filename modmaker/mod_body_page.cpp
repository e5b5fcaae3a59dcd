/*
 * Builds the Body and Body II pages of the mod editor, fills their fields from a body row, and
 * writes typed or stepped values back into that row. The fields show other units than the row
 * holds: x less SHOWN_X_OFFSET, z plus vav_offset(player), and rotations in degrees.
 * body_page_set_field undoes each of these, so a value that is shown and written back lands where
 * it was. Stepping runs step_field_of, the editor's setter, apply and show_body in that order, so
 * the fields end on the stored value. The You/Vav choice exists as one radio pair per page;
 * body_page_sync_player keeps the pairs alike, and body_page_free frees all three.
 */
#include "modmaker/mod_body_page.h"

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <stdio.h>

#include <string>

#include "gui/edit_field.h"
#include "gui/vk_check_box.h"
#include "modmaker/mod_maker.h"
#include "modmaker/mod_maker_local.h"
#include "simulation/grips.h"
#include "simulation/world.h"

// The pages show angles in degrees; the rows hold radians.
#define RAD_TO_DEG 57.29577951308232
#define DEG_TO_RAD 0.017453292519943295
// Positions show x less this, so the fighters' middle reads 0.
#define SHOWN_X_OFFSET 1.0
// The Body page's right column and the name label.
#define RIGHT_X 120
#define NAME_WIDTH 100
#define WIDE_FIELD_WIDTH 100
#define SMALL_FIELD_WIDTH 32

// The flag boxes' bits: Shield, Weapon (which holds the shield's bit), Static, No Grip, No DQ.
static const int flag_bits[MM_BODY_FLAGS] = {2, 6, 8, 16, 32};
// These are in the same order as flag_bits: box k in body2_page_build gets id k and stands for
// flag_bits[k].
static const char* const flag_captions[MM_BODY_FLAGS] = {"Shield", "Weapon", "Static", "No Grip", "No DQ"};
static const char* const axis_captions[3] = {"X:", "Y:", "Z:"};
static const char* const color_captions[4] = {"R:", "G:", "B:", "A:"};
static const int color_label_x[4] = {5, 67, 129, 191};

// Both add_fighter_trigger_rows and trigger_event receive this same table, so the widgets that are
// built and the events that are recognised come from one place.
static const TriggerEvents body_trigger_events = {"Enable Body Trigger", "Id ", "Body Mask", "Act "};

// One row of three fields headed X:, Y:, Z: on the line y from x 5: each field directly after its
// label and 2 pixels higher, the next label 2 pixels after the field.
static void add_axis_row(gcn::Container* p, gcn::Label** labels, gcn::EditField** fields, int y)
{
    // Only the labels are made here; the fields must already exist, which is why body_page_build
    // makes them all first.
    int x = 5;
    for (int k = 0; k < 3; k++) {
        labels[k] = new gcn::Label(axis_captions[k]);
        p->add(labels[k], x, y);
        x += labels[k]->getWidth();
        p->add(fields[k], x, y - 2);
        x += fields[k]->getWidth() + 2;
    }
}

// Before the pair is built the pointer is null, and the answer is 0.
int body_page_player(const BodyPage* b) { return b->player_radios[1] && b->player_radios[1]->isSelected() ? 1 : 0; }

// The copies of the fighter choice on the Body II and Joint pages show what the Body page's pair shows.
void body_page_sync_player(BodyPage* b, int player)
{
    // Selecting a radio clears the others in its group, so one call per pair is enough; player
    // must be 0 or 1.
    b->player_radios[player]->setSelected(true);
    for (int page = 0; page < 2; page++)
        b->player_radio_copies[page][player]->setSelected(true);
}

void body_page_build(BodyPage* b, gcn::Container* p, int width, ModMaker* editor, FieldFocusListener* typing)
{
    // This is the width of most fields; for example, a 300-pixel page gives 80.
    const int third = width / 3 - 20;
    add_body_figure(p, b->buttons, "Body", editor);
    static const char* const player_captions[2] = {"You", "Vav"};
    static const char* const copy_groups[2] = {"Player Body II", "Player Joint"};
    for (int k = 0; k < 2; k++) {
        // Each page's pair has its own group, so choosing on one page does not clear another
        // page's radios; body_page_sync_player keeps them agreeing.
        b->player_radios[k] = new_radio(player_captions[k], "Player", k == 0, editor);
        for (int page = 0; page < 2; page++)
            b->player_radio_copies[page][k] = new_radio(player_captions[k], copy_groups[page], k == 0, editor);
    }
    for (gcn::RadioButton* r :
         {b->player_radios[0], b->player_radios[1], b->player_radio_copies[0][0], b->player_radio_copies[0][1],
          b->player_radio_copies[1][0], b->player_radio_copies[1][1]}) {
        r->setActionEventId("Player");
        // All six report the action id "Player" with the fighter in their id ("1" for Vav), so the
        // handler does not need to know which page's pair was clicked.
        r->setId(r->getCaption() == "Vav" ? "1" : "0");
    }
    p->add(b->player_radios[0], RIGHT_X, 20);
    p->add(b->player_radios[1], 190, 20);

    // labels[0] holds the body's name; because its caption starts empty, its width is set by hand.
    b->labels[0] = new gcn::Label("");
    b->labels[0]->setWidth(NAME_WIDTH);
    p->add(b->labels[0], RIGHT_X, 5);
    // Field order: 0-2 position, 3-5 rotation, 6-8 force, 9-11 scale, 12 density, 13 thrust
    // frames, 14-16 thrust. Only the scale and density fields are wide.
    for (int i = 0; i < MM_BODY_FIELDS; i++) {
        b->fields[i] = new_editor_field("Body Mod", i, editor, typing);
        b->fields[i]->setText("0.00");
        b->fields[i]->setWidth(i >= 9 && i <= 12 ? WIDE_FIELD_WIDTH : third);
    }
    const int lh = b->labels[0]->getHeight();
    const int fh = b->fields[0]->getHeight();
    // The left column: Position, Rotation and Force rows, then Thrust Frames and the thrust row.
    static const char* const headings[3] = {"Position", "Rotation", "Force"};
    int y = 200;
    // Each block is a heading (label 1, 5 or 9) with an axis row below it. With a 14-pixel label
    // and an 18-pixel field, the blocks start at y 200, 237 and 274, and Thrust Frames lands at
    // 311.
    for (int h = 0; h < 3; h++) {
        b->labels[1 + h * 4] = new gcn::Label(headings[h]);
        p->add(b->labels[1 + h * 4], 5, y);
        add_axis_row(p, &b->labels[2 + h * 4], &b->fields[h * 3], y + lh);
        y += lh + fh + 5;
    }
    b->labels[13] = new gcn::Label("Thrust Frames:");
    p->add(b->labels[13], 5, y);
    p->add(b->fields[13], 5 + b->labels[13]->getWidth(), y - 2);
    // The thrust row sits a field height plus 5 below Thrust Frames and uses labels and fields
    // 14-16.
    add_axis_row(p, &b->labels[14], &b->fields[14], y + fh + 5);
    // The right column: Scale and Density.
    b->labels[17] = new gcn::Label("Scale");
    p->add(b->labels[17], RIGHT_X, 50);
    // The scale axes sit at y 70, 100 and 130, with their fields (9-11) at x 140, 2 pixels higher.
    for (int k = 0; k < 3; k++) {
        b->labels[18 + k] = new gcn::Label(axis_captions[k]);
        p->add(b->labels[18 + k], RIGHT_X, 70 + k * 30);
        p->add(b->fields[9 + k], 140, 70 + k * 30 - 2);
    }
    b->labels[21] = new gcn::Label("Density");
    p->add(b->labels[21], RIGHT_X, 160);
    p->add(b->fields[12], RIGHT_X, 180);
}

// The player radios are only added here, not made or freed; body_page_free deletes them along with
// the other copies.
void body2_page_build(Body2Page* b, gcn::Container* p, int width, int trigger_right, gcn::RadioButton* const player[2],
                      ModMaker* editor, FieldFocusListener* typing)
{
    const int third = width / 3 - 20;
    add_body_figure(p, b->buttons, "Body", editor);
    p->add(player[0], RIGHT_X, 20);
    p->add(player[1], 190, 20);
    b->name_label = new gcn::Label("");
    b->name_label->setWidth(NAME_WIDTH);
    p->add(b->name_label, RIGHT_X, 5);

    int y = 50;
    // The boxes are stacked from y 50, each one a box's height below the last.
    for (int k = 0; k < MM_BODY_FLAGS; k++) {
        gcn::CheckBox* c = new_check(flag_captions[k], "Body Flag", editor);
        c->setId(std::to_string(k));
        p->add(c, RIGHT_X, y);
        y += c->getHeight();
        b->flag_checks[k] = c;
    }

    b->trigger_check = new VKCheckBox("Enable Trigger System", false);
    b->trigger_check->setActionEventId("Enable Body Trigger");
    b->trigger_check->addActionListener(editor);
    style_trigger_check(b->trigger_check);
    p->add(b->trigger_check, 5, 210);
    static const char* const trigger_captions[4] = {
        "Group:", "Collide with:", "Trigger Action:", "Trigger Sound(0 for none):"};
    for (int k = 0; k < 4; k++)
        b->trigger_labels[k] = new gcn::Label(trigger_captions[k]);
    const int lh = b->trigger_labels[0]->getHeight();
    // The rows are a label height plus 7 pixels apart. With a 16-pixel check box and 14-pixel
    // labels, Group sits at 226, Collide at 247, Action at 268, and the action widgets at 281.
    const int group_y = 210 + b->trigger_check->getHeight();
    const int collide_y = group_y + lh + 7;
    const int action_y = collide_y + lh + 7;
    p->add(b->trigger_labels[0], 5, group_y);
    p->add(b->trigger_labels[1], 5, collide_y);
    p->add(b->trigger_labels[2], 5, action_y);
    const int act_y = action_y + lh - 1;
    add_fighter_trigger_rows(p, "Body Trigger", body_trigger_events, trigger_right, group_y, collide_y, act_y,
                             b->trigger_id_radios, b->mask_checks, b->trigger_act_radios, editor);

    // Badv fields: 0-3 are the colour R, G, B, A; 4-6 are the grip size as reals; 7 is the trigger
    // sound.
    for (int i = 0; i < MM_BADV_FIELDS; i++) {
        b->fields[i] = new_editor_field("Badv Mod", i, editor, typing);
        const bool grip = i >= 4 && i <= 6;
        b->fields[i]->setText(grip ? "0.00" : "0");
        b->fields[i]->setWidth(grip ? third : SMALL_FIELD_WIDTH);
        // The grip fields keep the toolkit's own base colour.
        if (grip)
            b->fields[i]->setBaseColor(gcn::Color(128, 128, 144));
    }
    const int fh = b->fields[0]->getHeight();
    const int color_y = act_y + 7 + lh;
    for (int k = 0; k < 4; k++) {
        b->color_labels[k] = new gcn::Label(color_captions[k]);
        p->add(b->color_labels[k], color_label_x[k], color_y);
        // Every colour field is offset by the width of the R: label, not by the width of its own
        // label.
        p->add(b->fields[k], color_label_x[k] + b->color_labels[0]->getWidth(), color_y - 1);
    }
    const int sound_y = color_y + fh + 5;
    p->add(b->trigger_labels[3], 5, sound_y);
    p->add(b->fields[7], b->trigger_labels[3]->getWidth() + 10, sound_y - 1);
    const int grip_y = sound_y + fh + 5;
    b->grip_labels[0] = new gcn::Label("Grip Size");
    p->add(b->grip_labels[0], 5, grip_y);
    int x = 5;
    const int row_y = grip_y + lh + 5;
    // Unlike add_axis_row, the next label follows the field with no gap.
    for (int k = 0; k < 3; k++) {
        b->grip_labels[1 + k] = new gcn::Label(axis_captions[k]);
        p->add(b->grip_labels[1 + k], x, row_y);
        x += b->grip_labels[1 + k]->getWidth();
        p->add(b->fields[4 + k], x, row_y - 2);
        x += b->fields[4 + k]->getWidth();
    }
}

// Children before the page containers the editor deletes after this.
void body_page_free(BodyPage* b)
{
    // The copies are freed here even though they sit on the Body II and Joint pages.
    free_widgets(b->buttons);
    free_widgets(b->player_radios);
    free_widgets(b->player_radio_copies[0]);
    free_widgets(b->player_radio_copies[1]);
    free_widgets(b->labels);
    free_widgets(b->fields);
}

void body2_page_free(Body2Page* b)
{
    free_widgets(b->buttons);
    free_widget(b->name_label);
    free_widgets(b->flag_checks);
    free_widget(b->trigger_check);
    free_widgets(b->trigger_labels);
    free_widgets(b->trigger_id_radios);
    free_widgets(b->mask_checks);
    free_widgets(b->trigger_act_radios);
    free_widgets(b->color_labels);
    free_widgets(b->grip_labels);
    free_widgets(b->fields);
}

// Only the numbered fields count; the name label and the radios are not among them.
bool body_page_has_field(const BodyPage* b, const gcn::Widget* w) { return holds_widget(b->fields, w); }

bool body2_page_has_field(const Body2Page* b, const gcn::Widget* w) { return holds_widget(b->fields, w); }

void body_page_show(BodyPage* p, BodyDef* b, int player)
{
    p->labels[0]->setCaption(b->name ? b->name : "");
    p->labels[0]->setWidth(NAME_WIDTH);
    const double d = vav_offset(player);
    // For example, a pos[0] of 1.25 shows as 0.25, and a rotation of 1.5708 shows as about 90.
    set_real(p->fields[0], b->pos[0] - SHOWN_X_OFFSET);
    set_real(p->fields[1], b->pos[1]);
    set_real(p->fields[2], b->pos[2] + d);
    for (int k = 0; k < 3; k++) {
        set_real(p->fields[3 + k], b->rot[k] * RAD_TO_DEG);
        set_real(p->fields[6 + k], b->force[k]);
        set_real(p->fields[9 + k], b->sides[k]);
    }
    char text[64];
    snprintf(text, sizeof text, "%.4f", b->density);
    p->fields[12]->setText(text);
    // A thrust that never fires is no thrust: the row forgets it, so the next write leaves it out.
    if (b->thrust.frames < 1) {
        b->thrust.frames = 0;
        for (int k = 0; k < 3; k++)
            b->thrust.force[k] = 0.0f;
    }
    set_int(p->fields[13], b->thrust.frames);
    for (int k = 0; k < 3; k++)
        set_real(p->fields[14 + k], b->thrust.force[k]);
}

void body2_page_show(Body2Page* p, const BodyDef* b, int part)
{
    p->name_label->setCaption(b->name ? b->name : "");
    p->name_label->setWidth(NAME_WIDTH);
    // Weapon's bits (6) include Shield's (2), so a weapon row shows both boxes ticked.
    for (int k = 0; k < MM_BODY_FLAGS; k++)
        p->flag_checks[k]->setSelected((b->flag & flag_bits[k]) != 0);
    show_trigger_widgets(&b->trigger, {p->trigger_check, p->trigger_id_radios, p->mask_checks, p->trigger_act_radios});
    gcn::EditField* const colors[4] = {p->fields[0], p->fields[1], p->fields[2], p->fields[3]};
    show_trigger_values(&b->trigger, colors, p->fields[7]);
    // The grip rows show only for the two hands, but their values are written in every case.
    const bool hand = part == BODY_R_HAND || part == BODY_L_HAND;
    for (int k = 0; k < 4; k++)
        p->grip_labels[k]->setVisible(hand);
    for (int k = 0; k < 3; k++) {
        p->fields[4 + k]->setVisible(hand);
        set_real(p->fields[4 + k], b->alt_sides[k]);
    }
}

void body_page_set_field(int player, int part, int index, float value, int ivalue)
{
    BodyDef* b = edited_body_row(player, part);
    // When there is no row for this player and part, the edit is dropped.
    if (!b)
        return;
    if (index == 0) {
        b->pos[0] = (float)(value + SHOWN_X_OFFSET);
    } else if (index == 1) {
        b->pos[1] = value;
    } else if (index == 2) {
        b->pos[2] = (float)(value - vav_offset(player));
    } else if (index >= 3 && index <= 5) {
        b->rot[index - 3] = (float)(value * DEG_TO_RAD);
    } else if (index >= 6 && index <= 8) {
        b->force[index - 6] = value;
    } else if (index >= 9 && index <= 11) {
        // A scale of zero or below keeps the old side.
        if (value > 0)
            b->sides[index - 9] = value;
    } else if (index == 12) {
        b->density = value;
    } else if (index == 13) {
        // Frames are stored as given, even when negative; the next body_page_show turns any value
        // below 1 into 0 and clears the thrust.
        b->thrust.frames = ivalue;
    } else if (index >= 14 && index <= 16) {
        b->thrust.force[index - 14] = value;
    }
}

void body2_page_set_field(int player, int part, int index, float value, int ivalue)
{
    BodyDef* b = edited_body_row(player, part);
    if (!b)
        return;
    // Indexes 0-3 are the colour fields, stored through the trigger helper; the sound field, 7, is
    // the helper's index 4.
    if (index >= 0 && index <= 3) {
        set_trigger_value(&b->trigger, index, ivalue);
    } else if (index >= 4 && index <= 6) {
        if (value > 0)
            b->alt_sides[index - 4] = value;
        // The grip sizes, like any index past 7, still call the helper, with -1 and 0.
        set_trigger_value(&b->trigger, -1, 0);
    } else if (index == 7) {
        set_trigger_value(&b->trigger, 4, ivalue);
    } else {
        set_trigger_value(&b->trigger, -1, 0);
    }
}

void body_page_step(const BodyPage* b, ModMaker* editor, gcn::Widget* source, const char* restore, float step,
                    int delta)
{
    float value;
    int ivalue;
    const int index = step_field_of(b->fields, MM_BODY_FIELDS, source, restore, step, delta, &value, &ivalue);
    // A negative index from step_field_of means nothing changes.
    if (index < 0)
        return;
    editor->set_body_field(index, value, ivalue);
    editor->apply();
    // The page is shown again after the apply, so the fields hold the row as stored after the
    // edit.
    editor->show_body(editor->edited_body());
}

void body2_page_step(const Body2Page* b, ModMaker* editor, gcn::Widget* source, const char* restore, float step,
                     int delta)
{
    float value;
    int ivalue;
    const int index = step_field_of(b->fields, MM_BADV_FIELDS, source, restore, step, delta, &value, &ivalue);
    if (index < 0)
        return;
    editor->set_body2_field(index, value, ivalue);
    editor->apply();
    // Indexes 4-7, the grip sizes and the sound, also redraw the hand's grip preview.
    if (index > 3)
        hand_preview_grip(editor->edited_player(), editor->edited_body());
    editor->show_body(editor->edited_body());
}

void body2_page_trigger(const Body2Page* p, ModMaker* editor, const std::string& id)
{
    BodyDef* b = edited_body_row(editor->edited_player(), editor->edited_body());
    if (!b)
        return;
    const TriggerWidgets w = {p->trigger_check, p->trigger_id_radios, p->mask_checks, p->trigger_act_radios};
    // Only a result of 1 leads to the apply and the reshow; any other result skips both.
    if (trigger_event(id, &b->trigger, w, body_trigger_events) != 1)
        return;
    editor->apply();
    editor->show_body(editor->edited_body());
}

void body2_page_commit_flags(const Body2Page* p, ModMaker* editor)
{
    BodyDef* b = edited_body_row(editor->edited_player(), editor->edited_body());
    if (!b)
        return;
    // The whole word is replaced: bits the boxes do not show (the built-in hands' 1) go.
    int flag = 0;
    // For example, ticking Shield and Static gives 2 | 8 = 10. Ticking Weapon alone gives 6, which
    // shows Shield ticked on the next show.
    for (int k = 0; k < MM_BODY_FLAGS; k++)
        if (p->flag_checks[k]->isSelected())
            flag |= flag_bits[k];
    b->flag = flag;
    editor->apply();
    editor->show_body(editor->edited_body());
}
