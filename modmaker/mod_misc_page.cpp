/*
 * Builds and runs the Misc page of the mod editor: reset and player-copy buttons, camera modes,
 * the wireframe box, a translucency slider and the message field. misc_page_build lays the widgets
 * out around the page's centre and routes every button, the box and the slider to one action
 * listener. misc_page_action then dispatches on the action id, changing the world definition, the
 * rules or the camera, and usually applying a new game through the editor. The message is
 * committed separately by misc_page_commit_message.
 */
#include "modmaker/mod_misc_page.h"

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
#include "gui/edit_field.h"
#include "gui/vk_check_box.h"
#include "modmaker/mod_maker.h"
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
// These are the translucency slider's size; it is centred by subtracting half its width.
#define SLIDER_WIDTH 200
#define SLIDER_HEIGHT 15

// The nine buttons: caption, action id and row.
static const struct {
    const char* caption;
    const char* id;
} misc_rows[MM_MISC_BUTTONS] = {
    {"Reset Mod", "Reset Mod"},
    {" All ", "Reset Both"},
    {"You", "Reset You"},
    {"Vav", "Reset Vav"},
    {"Remove All Objects", "Remove All Objects"},
    {"You", "You"},
    {"Vav", "Vav"},
    {"Free", "Free"},
    {"Normal", "Normal"},
};

// Indexed the same way as label_y in misc_page_build, with one caption per row of the page.
static const char* const misc_captions[MM_MISC_LABELS] = {
    "Reset everything to default",  "Reset player mod", "Removes everything except players",
    "Set a player mod as standard", "Camera Mode",      "Window Translucency",
    "Message of the day",
};

void misc_page_build(MiscPage* m, gcn::Container* p, int width, gcn::ActionListener* l, gcn::FocusListener* typing,
                     gcn::FocusListener* editor)
{
    // Every row is centred on u, half the page width.
    const int u = width / 2;
    static const int label_y[MM_MISC_LABELS] = {5, 60, 115, 170, 225, 305, 350};
    for (int i = 0; i < MM_MISC_LABELS; i++) {
        m->labels[i] = new gcn::Label(misc_captions[i]);
        p->add(m->labels[i], u - m->labels[i]->getWidth() / 2, label_y[i]);
    }
    for (int i = 0; i < MM_MISC_BUTTONS; i++) {
        gcn::Button* b = new gcn::Button(misc_rows[i].caption);
        b->setActionEventId(misc_rows[i].id);
        b->addActionListener(l);
        m->buttons[i] = b;
    }
    gcn::Button** b = m->buttons;
    p->add(b[0], u - b[0]->getWidth() / 2, 25);
    // The All button is centred, with You placed flush to its left and Vav flush to its right, all
    // at y 80.
    const int all_x = u - b[1]->getWidth() / 2;
    p->add(b[1], all_x, 80);
    p->add(b[2], all_x - b[2]->getWidth(), 80);
    p->add(b[3], all_x + b[1]->getWidth(), 80);
    p->add(b[4], u - b[4]->getWidth() / 2, 135);
    // Each pair splits at the centre: the left button ends at u and the right one starts there.
    p->add(b[5], u - b[5]->getWidth(), 190);
    p->add(b[6], u, 190);
    p->add(b[7], u - b[7]->getWidth(), 245);
    p->add(b[8], u, 245);

    m->wireframe = new VKCheckBox("Wireframe Mode", false);
    m->wireframe->setActionEventId("Wireframe Mode");
    m->wireframe->addActionListener(l);
    p->add(m->wireframe, u - m->wireframe->getWidth() / 2, 280);

    // The range is 0 to 1, starting at 0; the action scales the value to an alpha.
    m->translucency = new gcn::Slider(0.0, 1.0);
    m->translucency->setValue(0.0);
    m->translucency->setSize(SLIDER_WIDTH, SLIDER_HEIGHT);
    m->translucency->setActionEventId("Translucent");
    m->translucency->addActionListener(l);
    p->add(m->translucency, u - SLIDER_WIDTH / 2, 325);

    // The message is kept as it is when the field gets the focus (no emptying), and committed when
    // it loses it.
    m->message = new gcn::EditField("");
    m->message->setId("Message");
    m->message->setActionEventId("Message");
    m->message->setBaseColor(gcn::Color(255, 255, 255, 100));
    m->message->addFocusListener(typing);
    m->message->addFocusListener(editor);
    p->add(m->message, 4, 370);
}

void misc_page_free(MiscPage* m)
{
    free_widgets(m->buttons);
    free_widgets(m->labels);
    free_widget(m->wireframe);
    free_widget(m->translucency);
    free_widget(m->message);
}

void misc_page_commit_message(const MiscPage* m, ModMaker* editor)
{
    // At most MOD_MESSAGE_SIZE characters are copied into the mod's message, and then a new game
    // is applied.
    n_strncpyz(mod_message_text(), m->message->getText().c_str(), MOD_MESSAGE_SIZE);
    editor->apply_new_game();
}

// A player's tables back to the templates copied at start-up.
static void reset_player_tables(int player)
{
    WorldDef* w = get_world_def();
    // A player whose table is not allocated is skipped; otherwise the whole live template is
    // copied over it.
    if (w->bodies[player])
        memcpy(w->bodies[player], live_bodies, sizeof live_bodies);
    if (w->joints[player])
        memcpy(w->joints[player], live_joints, sizeof live_joints);
}

static void clear_engage_placement(MatchRules* r)
{
    // Both players' engage positions and rotations are zeroed on all three axes.
    for (int p = 0; p < 2; p++) {
        for (int k = 0; k < 3; k++) {
            r->engage_pos[p][k] = 0.0f;
            r->engage_rot[p][k] = 0;
        }
    }
}

bool misc_page_action(const MiscPage* m, ModMaker* editor, const std::string& id)
{
    WorldDef* w = get_world_def();
    if (id == "Reset Mod") {
        // The classic mod is reloaded, both rule records get defaults and the pages show them
        // before engage placement is cleared. Player 0's mod is then copied to Vav and applied
        // before the positions are copied, and the game is applied again.
        reload_mod("classic");
        fill_default_rules(0, get_local_rules());
        fill_default_rules(0, get_mod_rules());
        editor->refresh_pages();
        clear_engage_placement(get_local_rules());
        clear_engage_placement(get_mod_rules());
        editor->copy_player_mod(0, 1);
        editor->apply_new_game();
        editor->copy_positions_to_vav();
        editor->apply_new_game();
    } else if (id == "Reset Both") {
        // Both players are reset, and then Vav takes player 0's positions.
        reset_player_tables(0);
        reset_player_tables(1);
        editor->copy_positions_to_vav();
        editor->apply_new_game();
    } else if (id == "Reset You") {
        reset_player_tables(0);
        editor->apply_new_game();
    } else if (id == "Reset Vav") {
        reset_player_tables(1);
        editor->copy_positions_to_vav();
        editor->apply_new_game();
    } else if (id == "Remove All Objects") {
        // Slots are only marked undefined; their stored values stay until set_object_defaults
        // overwrites free slots.
        for (int i = 0; i < MAX_ENV_JOINTS; i++)
            w->env_joints[i].defined = 0;
        for (int i = 0; i < MAX_ENV_OBJS; i++)
            w->objects[i].defined = 0;
        editor->apply_new_game();
    } else if (id == "You") {
        // You copies player 0's mod and positions onto Vav; Vav below does the reverse.
        editor->copy_player_mod(0, 1);
        editor->copy_positions_to_vav();
        editor->apply_new_game();
    } else if (id == "Vav") {
        editor->copy_player_mod(1, 0);
        editor->copy_positions_from_vav();
        editor->apply_new_game();
    } else if (id == "Free") {
        // The camera is aimed at a copy of its current target before switching to free mode.
        const float target[3] = {camera_target[0], camera_target[1], camera_target[2]};
        camera_aim_at(target);
        camera_set_mode(CAMERA_FREE);
        render_set_perspective(MISC_FOV);
    } else if (id == "Normal") {
        camera_reset_position();
        camera_set_mode(CAMERA_DEFAULT);
        render_set_perspective(MISC_FOV);
        // The camera view hook is optional and is called only when installed.
        if (mod_maker_hooks()->update_camera_view)
            mod_maker_hooks()->update_camera_view(get_game_state(), CAMERA_SMOOTHING);
    } else if (id == "Wireframe Mode") {
        // The global wireframe flag follows the box: 1 when checked, 0 otherwise.
        wireframe_mode = m->wireframe->isSelected() ? 1 : 0;
    } else if (id == "Translucent") {
        // The slider value times 255 is truncated, so 0.5 gives alpha 127 and 1.0 gives 255. The
        // same grey-blue tint goes on every area, every page and each tab that exists.
        const int a = (int)(m->translucency->getValue() * 255.0);
        const gcn::Color tint(128, 128, 144, a);
        for (int i = 0; i < MM_AREAS; i++)
            editor->area(i)->setBaseColor(tint);
        for (int i = 0; i < MM_PAGES; i++)
            editor->page(i)->setBaseColor(tint);
        // The tab buttons are cached when the editor first opens.
        for (int i = 0; i < MM_PAGES; i++)
            if (editor->page_tab(i))
                editor->page_tab(i)->setBaseColor(tint);
    } else {
        // False tells the caller the id is not one of this page's.
        return false;
    }
    return true;
}
