// The mod editor's Adv page: its widgets, the edited object's rows and flags, the placement and
// threshold rules and "Upgrade Mod".

#include "modmaker/mod_adv_page.h"

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>

#include <string>

#include "gui/edit_field.h"
#include "modmaker/mod_maker.h"
#include "modmaker/mod_maker_local.h"
#include "simulation/world.h"

// The page's rows are a label's height and this gap apart, their fields a pixel lower than the
// row.
#define ROW_GAP 3
#define ADV_FIELD_X 120
#define ADV_FIELD_WIDTH 125
#define ADV_SMALL_FIELD_WIDTH 53
#define ADV_THRESHOLD_X 150
#define ADV_THRESHOLD_WIDTH 90
// "Upgrade Mod" converts mods up to this world version; it makes them this one.
#define UPGRADE_MAX_VERSION 11
#define UPGRADE_VERSION 12
// Vav's rows move up by this much as a mod is upgraded.
#define UPGRADE_Z 0.05f
// The object flag words the page's boxes stand for: "Weapon", "Static", "No Grip".
static const int adv_flag_bits[MM_ADV_FLAGS] = {PART_FLAG_DISMEMBERS, OBJ_FLAG_STATIC, PART_FLAG_NO_GRIP};
static const char* const adv_flag_captions[MM_ADV_FLAGS] = {"Weapon", "Static", "No Grip"};
static const int adv_flag_x[MM_ADV_FLAGS] = {5, 95, 165};

// A label of the page at (x, y), kept in the record to be freed with it.
static gcn::Label* add_label(AdvPage* a, gcn::Container* p, const char* caption, int x, int y)
{
    gcn::Label* l = new gcn::Label(caption);
    if (a->label_count < MM_ADV_LABELS)
        a->labels[a->label_count++] = l;
    p->add(l, x, y);
    return l;
}

// Rows 2-7 of the page from `y` on: bounce, friction, thrust frames, thrust, force and the flag
// boxes. Returns the y below them.
static int build_object_rows(AdvPage* a, gcn::Container* p, ModMaker* editor, FieldFocusListener* typing, int y)
{
    const int step = row_height() + ROW_GAP;
    auto field = [&](int i, int width) {
        gcn::EditField* f = new_editor_field("Advance Text", i, editor, typing);
        f->setWidth(width);
        f->setHeight(row_height() + 2);
        f->setText(i == 2 ? "0" : "0.00");
        a->fields[i] = f;
        return f;
    };
    static const char* const single[3] = {"Bounce:", "Friction:", "Thrust Frames:"};
    for (int i = 0; i < 3; i++) {
        add_label(a, p, single[i], 5, y);
        p->add(field(i, ADV_FIELD_WIDTH), ADV_FIELD_X, y);
        y += step;
    }
    static const char* const groups[2] = {"Thrust", "Force"};
    static const char* const axes[3] = {"X:", "Y:", "Z:"};
    for (int g = 0; g < 2; g++) {
        int x = 5 + add_label(a, p, groups[g], 5, y)->getWidth() + 3;
        gcn::Label* axis_labels[3];
        int labels_width = 0;
        for (int k = 0; k < 3; k++) {
            axis_labels[k] = add_label(a, p, axes[k], 0, y);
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
        a->flags[k] = new_check(adv_flag_captions[k], "Flag", editor);
        a->flags[k]->setId(std::to_string(k));
        p->add(a->flags[k], adv_flag_x[k], y);
    }
    return y + step;
}

void adv_page_build(AdvPage* a, gcn::Container* p, ModMaker* editor, FieldFocusListener* typing)
{
    a->object = new_editor_field("Object", 0, editor, typing);
    a->object->setActionEventId("Object");
    a->object->setText("1");
    a->object->setWidth(30);
    a->object->setHeight(row_height() + 2);
    const int step = row_height() + ROW_GAP;
    int y = 5;
    gcn::Label* object = add_label(a, p, "Environment Object ", 5, y);
    p->add(a->object, 5 + object->getWidth() + 5, y);
    y = build_object_rows(a, p, editor, typing, y + step);

    add_label(a, p, "Gamerules", 5, y);
    y += step;
    add_label(a, p, "Player Position", 5, y);
    a->player_radios[0] = new_radio("You", "Adv Rule 0", true, editor);
    a->player_radios[1] = new_radio("Vav", "Adv Rule 0", false, editor);
    for (int k = 0; k < 2; k++) {
        a->player_radios[k]->setActionEventId("Adv Rule");
        a->player_radios[k]->setId(std::to_string(k));
    }
    p->add(a->player_radios[0], 115, y);
    p->add(a->player_radios[1], 115 + a->player_radios[0]->getWidth() + 10, y);
    y += step;
    static const char* const axes[3] = {"X:", "Y:", "Z:"};
    static const int axis_x[3] = {5, 88, 171};
    for (int row = 0; row < 2; row++) {
        if (row == 1) {
            add_label(a, p, "Player Rotation", 5, y);
            y += step;
        }
        for (int k = 0; k < 3; k++) {
            gcn::Label* l = add_label(a, p, axes[k], axis_x[k], y);
            gcn::EditField* f = new_editor_field("Advance Text", 9 + row * 3 + k, editor, typing);
            f->setWidth(ADV_SMALL_FIELD_WIDTH);
            f->setHeight(row_height() + 2);
            a->fields[9 + row * 3 + k] = f;
            p->add(f, axis_x[k] + l->getWidth() + 2, y);
        }
        y += step;
    }
    add_label(a, p, "Threshold Settings", 5, y);
    y += step;
    static const char* const thresholds[3] = {"Dismember:", "Fracture:", "Damage to Score:"};
    for (int k = 0; k < 3; k++) {
        add_label(a, p, thresholds[k], 5, y);
        gcn::EditField* f = new_editor_field("Advance Text", 15 + k, editor, typing);
        f->setWidth(ADV_THRESHOLD_WIDTH);
        f->setHeight(row_height() + 2);
        a->fields[15 + k] = f;
        p->add(f, ADV_THRESHOLD_X, y);
        y += step;
    }
    a->upgrade = new gcn::Button("Upgrade Mod");
    a->upgrade->setActionEventId("Upgrade Mod");
    a->upgrade->addActionListener(editor);
    a->upgrade->setBaseColor(gcn::Color(170, 170, 170, 170));
    p->add(a->upgrade, 5, y);
}

void adv_page_free(AdvPage* a)
{
    free_widgets(a->flags);
    free_widgets(a->labels);
    a->label_count = 0;
    free_widget(a->object);
    free_widgets(a->fields);
    free_widgets(a->player_radios);
    free_widget(a->upgrade);
}

bool adv_page_has_field(const AdvPage* a, const gcn::Widget* w)
{
    return (w && w == a->object) || holds_widget(a->fields, w);
}

void adv_page_show_object(AdvPage* a, const EnvObjDef* o, int index)
{
    set_int(a->object, index + 1);
    for (int k = 0; k < MM_ADV_FLAGS; k++)
        a->flags[k]->setSelected(o->defined && (o->flag & adv_flag_bits[k]) != 0);

    set_real(a->fields[0], o->bounce);
    set_real(a->fields[1], o->friction);
    const bool thrust = o->thrust.frames >= 1;
    set_int(a->fields[2], thrust ? o->thrust.frames : 0);
    for (int k = 0; k < 3; k++) {
        set_real(a->fields[3 + k], thrust ? o->thrust.force[k] : 0.0);
        set_real(a->fields[6 + k], o->force[k]);
    }
}

int adv_page_engage_player(const AdvPage* a)
{
    return a->player_radios[1] && a->player_radios[1]->isSelected() ? 1 : 0;
}

void adv_page_show_engage(AdvPage* a, const MatchRules* rules, int player)
{
    for (int k = 0; k < 3; k++) {
        set_real(a->fields[9 + k], rules->engage_pos[player][k]);
        set_int(a->fields[12 + k], rules->engage_rot[player][k]);
    }
}

void adv_page_show_rules(AdvPage* a, const MatchRules* m)
{
    adv_page_show_engage(a, m, adv_page_engage_player(a));
    set_int(a->fields[15], m->dismemberthreshold);
    set_int(a->fields[16], m->fracturethreshold);
    set_int(a->fields[17], m->pointthreshold);
}

void adv_page_read(const AdvPage* a, MatchRules* r)
{
    const int p = adv_page_engage_player(a);
    for (int k = 0; k < 3; k++) {
        r->engage_pos[p][k] = field_real(a->fields[9 + k]);
        r->engage_rot[p][k] = field_int(a->fields[12 + k]);
    }
    r->dismemberthreshold = field_int(a->fields[15]);
    r->fracturethreshold = field_int(a->fields[16]);
}

void adv_page_set_object_field(EnvObjDef* o, int index, float value, int number)
{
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

// The "Flag" boxes replace the edited object's whole flag word, defined or not (an undefined object
// gets its defaults back in the apply).
static void set_object_flags(const AdvPage* a, ModMaker* editor)
{
    int flag = 0;
    for (int k = 0; k < MM_ADV_FLAGS; k++)
        if (a->flags[k]->isSelected())
            flag += adv_flag_bits[k];
    get_world_def()->objects[editor->edited_object()].flag = flag;
    editor->apply();
    editor->show_env_object(editor->edited_object());
}

void adv_page_action(AdvPage* a, ModMaker* editor, const std::string& id, gcn::Widget* source)
{
    if (id == "Adv Rule") {
        const int p = mod_field_int(source->getId().c_str()) == 1 ? 1 : 0;
        adv_page_show_engage(a, get_local_rules(), p);
    } else if (id == "Flag") {
        set_object_flags(a, editor);
    } else if (id == "Upgrade Mod") {
        WorldDef* w = get_world_def();
        if (w->bodies[1] && w->joints[1]) {
            for (int i = 0; i < NUM_BODIES; i++)
                w->bodies[1][i].pos[2] += UPGRADE_Z;
            for (int i = 0; i < NUM_JOINTS; i++)
                w->joints[1][i].pos[2] += UPGRADE_Z;
        }
        set_world_version(UPGRADE_VERSION);
        editor->apply();
        a->upgrade->setVisible(get_client_state()->world_version <= UPGRADE_MAX_VERSION);
    }
}

void adv_page_begin_edit(AdvPage* a, ModMaker* editor, gcn::EditField* f, char* focus_text)
{
    if (!f)
        return;
    if (f == a->object) {
        save_and_clear(f, focus_text);
        return;
    }
    // The object's own rows (below MM_ADV_FIRST_RULE) ignore an undefined object.
    if (mod_field_int(f->getActionEventId().c_str()) >= MM_ADV_FIRST_RULE ||
        get_world_def()->objects[editor->edited_object()].defined)
        save_and_clear(f, focus_text);
}

void adv_page_commit(AdvPage* a, ModMaker* editor, gcn::EditField* f, bool new_game, const char* focus_text)
{
    if (!f)
        return;
    if (f == a->object) {
        if (f->getText().empty()) {
            f->setText(focus_text);
            return;
        }
        editor->select_env_object(f, 0);
        return;
    }
    const int index = mod_field_int(f->getActionEventId().c_str());
    // An object row of an undefined object keeps what was typed until the page is shown again.
    if (index < MM_ADV_FIRST_RULE && !get_world_def()->objects[editor->edited_object()].defined)
        return;
    if (f->getText().empty()) {
        f->setText(focus_text);
        return;
    }
    // The rule fields (the setter stores nothing for them) reach the rules through commit_rules in
    // the apply.
    editor->set_env_object_adv_field(index, mod_field_real(f->getText().c_str()), mod_field_int(f->getText().c_str()));
    if (new_game)
        editor->apply_new_game();
    else
        editor->apply();
    editor->show_env_object(editor->edited_object());
}

// One wheel notch over an object row (fields 0-8) of a defined object: bounce, friction, thrust
// and force by half a unit, the thrust frames by one; a new game starts on the result.
static void step_object_row(ModMaker* editor, gcn::EditField* f, int direction, const char* focus_text, float step)
{
    const int index = mod_field_int(f->getActionEventId().c_str());
    if (index >= MM_ADV_FIRST_RULE || !get_world_def()->objects[editor->edited_object()].defined)
        return;
    // Any editor field under the wheel comes here, the mod name field too (its action id reads 0):
    // `f` itself is the one field stepped.
    float value;
    int ivalue;
    step_field_of(&f, 1, f, focus_text, step, direction, &value, &ivalue);
    editor->set_env_object_adv_field(index, value, ivalue);
    editor->apply_new_game();
    editor->show_env_object(editor->edited_object());
}

void adv_page_step(AdvPage* a, ModMaker* editor, gcn::Widget* source, gcn::EditField* f, int direction,
                   const char* focus_text, float step)
{
    // The rule fields do not step.
    if (source == a->object)
        editor->select_env_object(a->object, direction);
    else if (f)
        step_object_row(editor, f, direction, focus_text, step);
}
