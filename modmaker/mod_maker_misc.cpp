#include "modmaker/mod_maker.h"

#include <guichan/actionevent.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/slider.hpp>
#include <guichan/widgets/tab.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <string.h>

#include <string>

#include "base/camera.h"
#include "modmaker/mod_maker_hooks.h"
#include "modmaker/mod_maker_local.h"
#include "modmaker/modmaker.h"
#include "render/forward.h"
#include "simulation/fight_start.h"
#include "simulation/mod.h"
#include "simulation/rules.h"
#include "simulation/text.h"
#include "simulation/world.h"

// The field of view both camera buttons set.
#define MISC_FOV 50.0f
#define SLIDER_WIDTH 200
#define SLIDER_HEIGHT 15

// The nine buttons: caption, action id and row.
static const struct {
    const char* caption;
    const char* id;
} misc_rows[9] = {
    {"Reset Mod", "Reset Mod"}, {" All ", "Reset Both"}, {"You", "Reset You"},
    {"Vav", "Reset Vav"},       {"Remove All Objects", "Remove All Objects"},
    {"You", "You"},             {"Vav", "Vav"},
    {"Free", "Free"},           {"Normal", "Normal"},
};

static const char* const misc_captions[7] = {
    "Reset everything to default", "Reset player mod",    "Removes everything except players",
    "Set a player mod as standard", "Camera Mode",        "Window Translucency",
    "Message of the day",
};

float mod_copy_offset(int vav_chosen, int world_version)
{
    // The float of the Body page's 0.05 is 0.05f: the copies and the pages agree on the offset.
    return (float)vav_offset_in(vav_chosen, world_version);
}

gcn::Button* ModMaker::misc_button(int i)
{
    return i >= 0 && i < 9 ? misc_buttons[i] : nullptr;
}

void ModMaker::build_misc_page()
{
    gcn::Container* p = pages[MM_PAGE_MISC];
    const int u = areas[1]->getWidth() / 2;
    static const int label_y[7] = {5, 60, 115, 170, 225, 305, 350};
    for (int i = 0; i < 7; i++) {
        misc_labels[i] = new gcn::Label(misc_captions[i]);
        p->add(misc_labels[i], u - misc_labels[i]->getWidth() / 2, label_y[i]);
    }
    for (int i = 0; i < 9; i++) {
        gcn::Button* b = new gcn::Button(misc_rows[i].caption);
        b->setActionEventId(misc_rows[i].id);
        b->addActionListener(this);
        misc_buttons[i] = b;
    }
    gcn::Button** m = misc_buttons;
    p->add(m[0], u - m[0]->getWidth() / 2, 25);
    const int all_x = u - m[1]->getWidth() / 2;
    p->add(m[1], all_x, 80);
    p->add(m[2], all_x - m[2]->getWidth(), 80);
    p->add(m[3], all_x + m[1]->getWidth(), 80);
    p->add(m[4], u - m[4]->getWidth() / 2, 135);
    p->add(m[5], u - m[5]->getWidth(), 190);
    p->add(m[6], u, 190);
    p->add(m[7], u - m[7]->getWidth(), 245);
    p->add(m[8], u, 245);

    wireframe_check = new gcn::CheckBox("Wireframe Mode", false);
    wireframe_check->setActionEventId("Wireframe Mode");
    wireframe_check->addActionListener(this);
    p->add(wireframe_check, u - wireframe_check->getWidth() / 2, 280);

    translucency_slider = new gcn::Slider(0.0, 1.0);
    translucency_slider->setValue(0.0);
    translucency_slider->setSize(SLIDER_WIDTH, SLIDER_HEIGHT);
    translucency_slider->setActionEventId("Translucent");
    translucency_slider->addActionListener(this);
    p->add(translucency_slider, u - SLIDER_WIDTH / 2, 325);

    // The message is kept as it is when the field gets the focus (no emptying), and committed when
    // it loses it.
    message_field = new gcn::EditField("");
    message_field->setId("Message");
    message_field->setActionEventId("Message");
    message_field->setBaseColor(gcn::Color(255, 255, 255, 100));
    message_field->addFocusListener(&field_focus);
    message_field->addFocusListener(this);
    p->add(message_field, 4, 370);
}

void ModMaker::free_misc_page()
{
    for (gcn::Button*& b : misc_buttons) {
        delete b;
        b = nullptr;
    }
    for (gcn::Label*& l : misc_labels) {
        delete l;
        l = nullptr;
    }
    delete wireframe_check;
    delete translucency_slider;
    delete message_field;
    wireframe_check = nullptr;
    translucency_slider = nullptr;
    message_field = nullptr;
}

// The message of the day, cut to 255 characters, becomes the mod's "message" statement.
void ModMaker::commit_message()
{
    n_strncpyz(mod_message_text(), message_field->getText().c_str(), MOD_MESSAGE_SIZE);
    apply_new_game();
}

void ModMaker::copy_player_mod(int from, int to)
{
    WorldDef* w = get_world_def();
    if (from < 0 || from > 1 || to < 0 || to > 1 || from == to)
        return;
    BodyDef* bf = w->bodies[from];
    BodyDef* bt = w->bodies[to];
    JointDef* jf = w->joints[from];
    JointDef* jt = w->joints[to];
    if (!bf || !bt || !jf || !jt || bf == bt || jf == jt)
        return;
    for (int i = 0; i < NUM_BODIES; i++) {
        const BodyDef& s = bf[i];
        BodyDef& d = bt[i];
        memcpy(d.pos, s.pos, sizeof d.pos);
        memcpy(d.rot, s.rot, sizeof d.rot);
        memcpy(d.sides, s.sides, sizeof d.sides);
        memcpy(d.force, s.force, sizeof d.force);
        d.density = s.density;
        d.thrust = s.thrust;
        d.flag = s.flag;
        d.trigger.id = s.trigger.id;
        d.trigger.mask = s.trigger.mask;
        d.trigger.action = s.trigger.action;
    }
    for (int i = 0; i < NUM_JOINTS; i++) {
        const JointDef& s = jf[i];
        JointDef& d = jt[i];
        memcpy(d.pos, s.pos, sizeof d.pos);
        memcpy(d.axis, s.axis, sizeof d.axis);
        d.range_hi = s.range_hi;
        d.range_lo = s.range_lo;
        d.velocity = s.velocity;
        d.radius = s.radius;
        d.strength = s.strength;
        d.dm_threshold = s.dm_threshold;
    }
}

// Copies x and y of the `from` rows and z plus `dz` into the `to` rows.
static void copy_positions(int from, int to, float dz)
{
    WorldDef* w = get_world_def();
    BodyDef* bf = w->bodies[from];
    BodyDef* bt = w->bodies[to];
    JointDef* jf = w->joints[from];
    JointDef* jt = w->joints[to];
    if (!bf || !bt || !jf || !jt || bf == bt || jf == jt)
        return;
    for (int i = 0; i < NUM_BODIES; i++) {
        bt[i].pos[0] = bf[i].pos[0];
        bt[i].pos[1] = bf[i].pos[1];
        bt[i].pos[2] = bf[i].pos[2] + dz;
    }
    for (int i = 0; i < NUM_JOINTS; i++) {
        jt[i].pos[0] = jf[i].pos[0];
        jt[i].pos[1] = jf[i].pos[1];
        jt[i].pos[2] = jf[i].pos[2] + dz;
    }
}

void ModMaker::copy_positions_to_vav()
{
    copy_positions(0, 1, (float)-vav_offset(edited_player()));
}

void ModMaker::copy_positions_from_vav()
{
    copy_positions(1, 0, (float)vav_offset(edited_player()));
}

// A player's tables back to the templates copied at start-up.
static void reset_player_tables(int player)
{
    WorldDef* w = get_world_def();
    if (w->bodies[player])
        memcpy(w->bodies[player], live_bodies, sizeof live_bodies);
    if (w->joints[player])
        memcpy(w->joints[player], live_joints, sizeof live_joints);
}

static void clear_engage_placement(MatchRules* r)
{
    for (int p = 0; p < 2; p++) {
        for (int k = 0; k < 3; k++) {
            r->engage_pos[p][k] = 0.0f;
            r->engage_rot[p][k] = 0;
        }
    }
}

// The Misc page's buttons, box and slider. Returns false for any other action id.
bool ModMaker::misc_action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    WorldDef* w = get_world_def();
    if (id == "Reset Mod") {
        reload_mod("classic");
        fill_default_rules(0, get_local_rules());
        fill_default_rules(0, get_mod_rules());
        refresh_pages();
        clear_engage_placement(get_local_rules());
        clear_engage_placement(get_mod_rules());
        copy_player_mod(0, 1);
        apply_new_game();
        copy_positions_to_vav();
        apply_new_game();
    } else if (id == "Reset Both") {
        reset_player_tables(0);
        reset_player_tables(1);
        copy_positions_to_vav();
        apply_new_game();
    } else if (id == "Reset You") {
        reset_player_tables(0);
        apply_new_game();
    } else if (id == "Reset Vav") {
        reset_player_tables(1);
        copy_positions_to_vav();
        apply_new_game();
    } else if (id == "Remove All Objects") {
        for (int i = 0; i < MAX_ENV_JOINTS; i++)
            w->env_joints[i].defined = 0;
        for (int i = 0; i < MAX_ENV_OBJS; i++)
            w->objects[i].defined = 0;
        apply_new_game();
    } else if (id == "You") {
        copy_player_mod(0, 1);
        copy_positions_to_vav();
        apply_new_game();
    } else if (id == "Vav") {
        copy_player_mod(1, 0);
        copy_positions_from_vav();
        apply_new_game();
    } else if (id == "Free") {
        const float target[3] = {camera_target[0], camera_target[1], camera_target[2]};
        camera_aim_at(target);
        camera_set_mode(CAMERA_FREE);
        render_set_perspective(MISC_FOV);
    } else if (id == "Normal") {
        camera_reset_position();
        camera_set_mode(CAMERA_DEFAULT);
        render_set_perspective(MISC_FOV);
        if (mod_maker_hooks()->update_camera_view)
            mod_maker_hooks()->update_camera_view(get_game_state(), CAMERA_SMOOTHING);
    } else if (id == "Wireframe Mode") {
        wireframe_mode = wireframe_check->isSelected() ? 1 : 0;
    } else if (id == "Translucent") {
        const int a = (int)(translucency_slider->getValue() * 255.0);
        const gcn::Color tint(128, 128, 144, a);
        for (gcn::TabbedArea* t : areas)
            t->setBaseColor(tint);
        for (gcn::Container* c : pages)
            c->setBaseColor(tint);
        // The tab buttons are cached when the editor first opens.
        for (gcn::Tab* t : page_tabs)
            if (t)
                t->setBaseColor(tint);
    } else {
        return false;
    }
    return true;
}
