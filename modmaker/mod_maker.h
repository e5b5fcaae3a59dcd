#ifndef MODMAKER_MOD_MAKER_H
#define MODMAKER_MOD_MAKER_H

// The mod editor (display 35, "Mod Maker (Alt + M)"): a window of eleven
// pages in three tabbed areas over the running fight, and a transparent
// field over the whole 3-D view that takes the camera keys. It edits the live
// world definition and the game rules; every committed edit writes the world
// as "data/mod/modmaker.vkm", loads it back and restarts the match with the
// camera where it was. "Test" plays the edited mod, "Edit" returns to it,
// "Export" writes it under "player exported mods/". Main thread only.
//
// Widgets tell what they are by two strings: a text field its kind in its
// widget id ("Mod Rule", "Advance Text", ...) and its index in its action id;
// buttons, boxes and radio buttons the other way round.

#include <guichan/actionlistener.hpp>
#include <guichan/focuslistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/mouselistener.hpp>

#include <string>

#include "base/camera.h"
#include "gui/edit_field.h"
#include "gui/gui_window.h"
#include "gui/text_listener.h"
#include "modmaker/mod_adv_page.h"
#include "modmaker/mod_body_page.h"
#include "modmaker/mod_console_page.h"
#include "modmaker/mod_joint_objects_page.h"
#include "modmaker/mod_joint_page.h"
#include "modmaker/mod_misc_page.h"
#include "modmaker/mod_objects_page.h"
#include "modmaker/mod_rules_page.h"
#include "modmaker/mod_score_pages.h"
#include "simulation/rules.h"
#include "simulation/world.h"

namespace gcn {
class Button;
class CheckBox;
class Container;
class Label;
class MouseEvent;
class Slider;
class RadioButton;
class Tab;
class TabbedArea;
class TextBox;
class Widget;
class Window;
}  // namespace gcn
class TrueTypeFont;

// Pages, by the index into pages and page_tabs.
enum ModMakerPage {
    MM_PAGE_OBJECTS = 0,
    MM_PAGE_JOINT_OBJECTS = 1,
    MM_PAGE_RULES = 2,
    MM_PAGE_ADV = 3,
    MM_PAGE_BODY = 4,
    MM_PAGE_BODY2 = 5,
    MM_PAGE_JOINT = 6,
    MM_PAGE_MISC = 7,
    MM_PAGE_CONSOLE = 8,
    MM_PAGE_BODY_SCORE = 9,
    MM_PAGE_JOINT_SCORE = 10,
    MM_PAGES = 11
};
#define MM_AREAS 3
// Every text the editor keeps (mod name, saved field text): 255 characters and the terminator.
#define MM_TEXT_SIZE 256
// Where every apply writes the edited mod (the writer adds ".vkm") and the name it loads back.
#define MM_MOD_PATH "data/mod/modmaker"
#define MM_MOD_NAME "modmaker.vkm"
// The folder "Export" writes into.
#define MM_EXPORT_DIR "player exported mods"

/// The integer a field's text gives: strtol base 10; text that is no number, or a number outside
/// the int range, gives 0.
int mod_field_int(const char* text);
/// The integer of a value field (flags, trigger values, sounds, colours, frames, points): strtol
/// base 10 held to the int range, so a magnitude or a narrowing taken from it cannot overflow;
/// text that is no number gives 0.
int mod_field_int_clamped(const char* text);
/// The real a field's text gives: strtod; text that is no number, "nan", "inf" or a value that a
/// float cannot hold gives 0, so nothing non-finite reaches the world.
float mod_field_real(const char* text);
/// The name "Export" writes under MM_EXPORT_DIR: `typed` with every '/' and '\\' dropped, so it
/// stays one path component; "Untitled" for an empty result. Returns 0, or 1 when what is left is
/// "." or "..", which is refused (out then holds "").
int mod_export_name(const char* typed, char* out, int size);

/// The drag's triangle wave of a camera yaw in degrees (wrapped into 0..360 first, 0 for a value
/// that is not finite): -1 at 0 and 360, 0 at 90 and 270, 1 at 180.
float mod_drag_tri(float degrees);
/// How much the camera looks down on (or up at) its target: 0 level, 1 straight down or up; 0 when
/// the eye sits on the target or a value is not finite, so a drag never gets NaN.
float mod_drag_pitch(const float eye[3], const float target[3]);
/// What one drag step subtracts from the dragged item's x, y and z for a mouse motion (dx, dy)
/// pixels from the pick point, seen from a camera of yaw `angle` and pitch factor `pitch`;
/// `mirrored` for vav's parts, who faces the other way. Always finite.
void mod_drag_step(float angle, float pitch, int dx, int dy, int mirrored, float out[3]);
/// The z offset between the fighters' rows that the Misc page's copies keep: 0.05 when vav is
/// the player the Body page edits and the world is older than version 11, else 0.
float mod_copy_offset(int vav_chosen, int world_version);

// The mouse's side of the editor, for tests: what the last press picked and the selection.
struct ModMakerPickState {
    int picked_player;     // -1: no fighter
    int picked_env_obj;    // -1 none
    int picked_env_joint;  // -1 none
    int sel_body;
    int sel_joint;
    int sel_env_obj;
    int sel_env_joint;
    int click_count;
    bool selection_changed;
    int pick_x;
    int pick_y;
};

class ModMaker : public GuiWindow,
                 public gcn::ActionListener,
                 public gcn::KeyListener,
                 public gcn::FocusListener,
                 public gcn::MouseListener,
                 public gcn::TextListener {
public:
    /// Builds every page into a window that is not shown; `top` is the GUI's top container.
    explicit ModMaker(gcn::Container* top);
    /// Deletes everything it made; a widget still in `top` leaves it as it dies.
    ~ModMaker() override;

    /// Puts the editor over the fight, makes "modmaker.vkm" the edited mod and starts a game on it.
    void open() override;
    /// Takes the editor away; outside a replay the edited mod is played on the rules of before.
    void close() override;

    /// The apply cycle: writes the world and the rules as the edited mod, loads it back and restarts
    /// the match on it (blood kept); the camera stays where it was.
    void apply();
    /// The apply cycle with a complete new local game.
    void apply_new_game();

    /// Every field but pointthreshold and maxcontacts (kept) from src into dst; teams become 2.
    static void copy_rules(MatchRules* dst, const MatchRules* src);
    /// Undefined environment objects and joints of the live world get the editor's defaults (a box
    /// at (1, -0.1, 0.25); a joint between objects 1 and 2).
    static void set_object_defaults();
    /// Fills the rule widgets from the mod rules.
    void refresh_pages();
    /// Reads every rule widget into the local rules and copies them into the mod rules.
    void commit_rules();

    /// The buttons, boxes and radio buttons, routed by action id and the page shown.
    void action(const gcn::ActionEvent& event) override;
    /// Camera keys on the view field and the window; keys of a focused field are the field's.
    void keyPressed(gcn::KeyEvent& event) override;
    /// Clears the released camera key; Escape leaves a field (committing it), Enter commits it.
    void keyReleased(gcn::KeyEvent& event) override;
    /// A field that gets the focus is emptied, its text kept to restore or step from.
    void focusGained(const gcn::Event& event) override;
    /// A field left with text commits it; left empty it gets its text back.
    void focusLost(const gcn::Event& event) override;
    /// One wheel notch over the focused field: the object number steps; the rules do not.
    void mouseWheelMovedUp(gcn::MouseEvent& event) override;
    void mouseWheelMovedDown(gcn::MouseEvent& event) override;
    /// A left press on the view field picks what lies under the mouse (a double click on empty
    /// space adds a box); a press into one of the editor's text fields never picks.
    void mousePressed(gcn::MouseEvent& event) override;
    /// Ends a drag and counts the click towards a double click.
    void mouseReleased(gcn::MouseEvent& event) override;
    /// Drags the picked item through the scene; every step is written and applied.
    void mouseDragged(gcn::MouseEvent& event) override;

    /// Player `from`'s body and joint values (not names, shapes, triggers or points) over player
    /// `to`'s rows; `from` and `to` are 0 or 1, anything else copies nothing.
    void copy_player_mod(int from, int to);
    /// Vav's rows take zuli's x and y and zuli's z less the copy offset.
    void copy_positions_to_vav();
    /// Zuli's rows take vav's x and y and vav's z plus the copy offset.
    void copy_positions_from_vav();

    /// Makes `part` (0..20) the edited body part and fills the Body, Body II and Body Score pages
    /// from its row of the fighter chosen with "You"/"Vav"; a part out of range does nothing.
    void show_body(int part);
    /// Makes `joint` (0..19) the edited joint and fills the Joint and Joint Score pages; the figure's
    /// radio stays as it was. A joint out of range does nothing.
    void show_joint(int joint);
    /// Writes Body field `index` (0..16) of the edited row: `value` the text as a real, `ivalue` as an
    /// integer. Non-positive sides are refused (the row keeps its value).
    void set_body_field(int index, float value, int ivalue);
    /// Writes Body II field `index` (0..7); grip sizes must be above 0 and sounds 0..7, else refused.
    void set_body2_field(int index, float value, int ivalue);
    /// Writes Joint field `index` (0..16); radii must be above 0 and sounds 0..7, else refused.
    void set_joint_field(int index, float value, int ivalue);

    // The widgets, for tests and the page builders to come; nullptr out of range.
    gcn::Window* frame() { return window; }
    gcn::TabbedArea* area(int i) { return i >= 0 && i < MM_AREAS ? areas[i] : nullptr; }
    gcn::Container* page(int i) { return i >= 0 && i < MM_PAGES ? pages[i] : nullptr; }
    gcn::Tab* page_tab(int i) { return i >= 0 && i < MM_PAGES ? page_tabs[i] : nullptr; }
    gcn::EditField* name_field() { return mod_name_field; }
    gcn::EditField* view_field() { return screen_field; }
    gcn::Button* button(int i);  // 0 Export, 1 Test, 2 Edit, 3 Next Page
    gcn::Button* upgrade() { return adv.upgrade; }
    gcn::EditField* rules_field(int i) { return i >= 0 && i < MM_RULES_FIELDS ? rules.fields[i] : nullptr; }
    gcn::CheckBox* rules_check(int i) { return i >= 0 && i < MM_RULES_CHECKS ? rules.checks[i] : nullptr; }
    gcn::RadioButton* dojo_radio(int i) { return i >= 0 && i < 2 ? rules.dojo_radios[i] : nullptr; }
    gcn::RadioButton* rules_radio(int i) { return i >= 0 && i < MM_RULES_RADIOS ? rules.radios[i] : nullptr; }
    gcn::Label* rules_label(int i) { return i >= 0 && i < MM_RULES_LABELS ? rules.labels[i] : nullptr; }
    gcn::EditField* adv_field(int i) { return i >= 0 && i < MM_ADV_FIELDS ? adv.fields[i] : nullptr; }
    gcn::EditField* adv_object() { return adv.object; }
    gcn::RadioButton* adv_player_radio(int i) { return i >= 0 && i < 2 ? adv.player_radios[i] : nullptr; }
    gcn::TextBox* console() { return console_page.box; }
    gcn::Button* body_button(int i) { return i >= 0 && i < BODYPARTS ? body.buttons[i] : nullptr; }
    gcn::RadioButton* player_radio(int i) { return i >= 0 && i < 2 ? body.player_radios[i] : nullptr; }
    gcn::Label* body_label(int i) { return i >= 0 && i < MM_BODY_LABELS ? body.labels[i] : nullptr; }
    gcn::EditField* body_field(int i) { return i >= 0 && i < MM_BODY_FIELDS ? body.fields[i] : nullptr; }
    gcn::CheckBox* body_flag_check(int i) { return i >= 0 && i < MM_BODY_FLAGS ? body2.flag_checks[i] : nullptr; }
    gcn::CheckBox* body_trigger() { return body2.trigger_check; }
    gcn::RadioButton* body_trigger_id(int i)
    {
        return i >= 0 && i < MM_TRIGGER_BITS ? body2.trigger_id_radios[i] : nullptr;
    }
    gcn::CheckBox* body_mask(int i) { return i >= 0 && i < MM_TRIGGER_BITS ? body2.mask_checks[i] : nullptr; }
    gcn::RadioButton* body_act(int i) { return i >= 0 && i < MM_TRIGGER_BITS ? body2.trigger_act_radios[i] : nullptr; }
    gcn::Label* grip_label(int i) { return i >= 0 && i < 4 ? body2.grip_labels[i] : nullptr; }
    gcn::EditField* badv_field(int i) { return i >= 0 && i < MM_BADV_FIELDS ? body2.fields[i] : nullptr; }
    gcn::RadioButton* joint_radio(int i) { return i >= 0 && i < JOINTS ? joint_page.radios[i] : nullptr; }
    gcn::Label* joint_label(int i) { return i >= 0 && i < MM_JOINT_LABELS ? joint_page.labels[i] : nullptr; }
    gcn::EditField* joint_field(int i) { return i >= 0 && i < MM_JOINT_FIELDS ? joint_page.fields[i] : nullptr; }
    gcn::CheckBox* joint_trigger() { return joint_page.trigger_check; }
    gcn::RadioButton* joint_trigger_id(int i)
    {
        return i >= 0 && i < MM_TRIGGER_BITS ? joint_page.trigger_id_radios[i] : nullptr;
    }
    gcn::CheckBox* joint_mask(int i) { return i >= 0 && i < MM_TRIGGER_BITS ? joint_page.mask_checks[i] : nullptr; }
    gcn::RadioButton* joint_act(int i)
    {
        return i >= 0 && i < MM_TRIGGER_BITS ? joint_page.trigger_act_radios[i] : nullptr;
    }
    gcn::Button* score_body_button(int i) { return i >= 0 && i < BODYPARTS ? score.body_buttons[i] : nullptr; }
    gcn::RadioButton* score_joint_radio(int i) { return i >= 0 && i < JOINTS ? score.joint_radios[i] : nullptr; }
    gcn::Label* score_body_label(int i) { return i >= 0 && i < MM_SCORE_BODY_LABELS ? score.body_labels[i] : nullptr; }
    gcn::EditField* score_body_field(int i)
    {
        return i >= 0 && i < MM_SCORE_BODY_FIELDS ? score.body_fields[i] : nullptr;
    }
    gcn::Label* score_joint_label(int i)
    {
        return i >= 0 && i < MM_SCORE_JOINT_LABELS ? score.joint_labels[i] : nullptr;
    }
    gcn::EditField* score_joint_field(int i)
    {
        return i >= 0 && i < MM_SCORE_JOINT_FIELDS ? score.joint_fields[i] : nullptr;
    }
    int edited_body() const { return sel_body; }
    int edited_joint() const { return sel_joint; }
    /// 1 while "Vav" is chosen on the Body page, else 0: read from the radios every time.
    int edited_player() const;
    const char* edited_mod_name() const { return mod_name; }
    const char* saved_focus_text() const { return focus_text; }
    int shown_area() const { return current_area; }
    int edited_object() const { return sel_env_obj; }
    ModMakerPickState pick_state() const;
    /// The Misc page: its nine buttons (0 "Reset Mod" .. 8 "Normal"), the wire-frame box, the
    /// translucency slider and the message field; nullptr out of range.
    gcn::Button* misc_button(int i);
    gcn::CheckBox* wireframe_box() { return misc.wireframe; }
    gcn::Slider* translucency() { return misc.translucency; }
    gcn::EditField* message() { return misc.message; }

    // The Objects page, the Adv page's object rows and the Joint Objects page.
    /// Makes object `index` (0..127) the edited one and fills the Objects page and the Adv page's
    /// object rows from it; out of range does nothing.
    void show_env_object(int index);
    /// Writes Param field `index` (0..18) of the edited object from the field's text read as a real
    /// (`value`) and as an integer (`number`), in the page's units; refused values change nothing.
    /// Returns 0, or 1 when the value was refused (a size or mass not above 0, a sound above 7).
    int set_env_object_field(int index, float value, int number);
    /// Writes Adv object field `index` (0..8: bounce, friction, thrust frames, thrust, force).
    void set_env_object_adv_field(int index, float value, int number);
    /// Every field of `from` into `to` but the defined flag, position, visibility, trigger sound and
    /// trigger-colour flag, which `to` keeps.
    static void copy_env_object(EnvObjDef* to, const EnvObjDef* from);
    /// The copy buffer becomes the editor's default object (a green box of 0.5 per side).
    void reset_copy_buffer();
    /// Makes environment joint `index` (0..15) the edited one and fills its page; out of range
    /// does nothing.
    void show_env_joint(int index);
    /// Writes Joint Param field `index` (0..9) of the edited joint; nothing is refused.
    void set_env_joint_field(int index, float value);
    int edited_env_joint() const { return sel_env_joint; }
    /// The object numbered by `field`'s text (1..128; an emptied field gets its text back first)
    /// stepped by `direction` wheel notches, wrapping past either end, becomes the edited one with
    /// the undefined objects set to their defaults.
    void select_env_object(gcn::EditField* field, int direction);
    const EnvObjDef* copy_buffer() const { return &objects.copy_buffer; }
    gcn::EditField* obj_number() { return objects.number; }
    gcn::EditField* obj_param(int i) { return i >= 0 && i < MM_OBJ_PARAMS ? objects.params[i] : nullptr; }
    gcn::CheckBox* obj_enable() { return objects.enable; }
    gcn::CheckBox* obj_visible() { return objects.visible; }
    gcn::CheckBox* obj_trigger() { return objects.trigger; }
    gcn::RadioButton* obj_shape(int i) { return i >= 0 && i < MM_OBJ_SHAPES ? objects.shape_radios[i] : nullptr; }
    gcn::RadioButton* obj_trigger_id(int i)
    {
        return i >= 0 && i < MM_TRIGGER_BITS ? objects.trigger_id_radios[i] : nullptr;
    }
    gcn::CheckBox* obj_trigger_mask(int i)
    {
        return i >= 0 && i < MM_TRIGGER_BITS ? objects.trigger_mask_checks[i] : nullptr;
    }
    gcn::RadioButton* obj_trigger_act(int i)
    {
        return i >= 0 && i < MM_TRIGGER_BITS ? objects.trigger_act_radios[i] : nullptr;
    }
    gcn::Button* obj_copy(int i) { return i >= 0 && i < MM_OBJ_COPY_BUTTONS ? objects.copy_buttons[i] : nullptr; }
    gcn::CheckBox* adv_flag(int i) { return i >= 0 && i < MM_ADV_FLAGS ? adv.flags[i] : nullptr; }
    gcn::Button* ejoint_button(int i) { return i >= 0 && i < MM_EJOINT_BUTTONS ? ejoint.buttons[i] : nullptr; }
    gcn::CheckBox* ejoint_enable() { return ejoint.enable; }
    gcn::CheckBox* ejoint_visible() { return ejoint.visible; }
    gcn::CheckBox* ejoint_connect(int i) { return i >= 0 && i < MM_EJOINT_CONNECTS ? ejoint.connects[i] : nullptr; }
    gcn::EditField* ejoint_param(int i) { return i >= 0 && i < MM_EJOINT_PARAMS ? ejoint.params[i] : nullptr; }

private:
    void pick(gcn::MouseEvent& event);
    void drag_selection(gcn::MouseEvent& event);
    bool new_object_at(const double point[3]);
    bool is_typing_field(gcn::Widget* w) const;
    void apply_cycle(bool new_game);
    void select_area(int area);
    void next_page();
    void test_mode();
    void edit_mode();
    void show_editing();
    void export_mod();
    void begin_env_joint_edit(gcn::Widget* source);
    void commit_env_joint_edit(gcn::Widget* source, bool new_game);
    void step_env_joint_edit(gcn::Widget* source, int direction);
    bool edits_env_joint(gcn::Widget* source) const;
    bool area_shown(int area) const;
    int area_tab(int area) const;
    bool is_editor_field(gcn::Widget* w) const;
    gcn::EditField* rule_field_of(gcn::Widget* w) const;
    void commit_field(gcn::Widget* source, bool enter);
    void step_field(gcn::Widget* source, int direction);
    void listen_to_view(bool on);
    void let_go_of_fields();
    void free_fighter_pages();
    void fighter_action(const gcn::ActionEvent& event);
    bool is_fighter_field(gcn::Widget* w) const;
    void begin_fighter_edit(gcn::EditField* f);
    void commit_fighter_edit(gcn::EditField* f, bool enter);
    void step_fighter_edit(gcn::Widget* source, int delta);
    gcn::EditField* threshold_field();

    gcn::Container* pages[MM_PAGES];
    gcn::Tab* page_tabs[MM_PAGES];
    gcn::EditField* mod_name_field;
    gcn::Window* window;
    gcn::Button* export_button;
    gcn::Button* test_button;
    gcn::Button* edit_button;
    gcn::Button* next_page_button;
    gcn::TabbedArea* areas[MM_AREAS];
    gcn::EditField* screen_field;
    TrueTypeFont* screen_font;
    FieldFocusListener field_focus;

    ObjectsPage objects = {};

    JointObjectsPage ejoint = {};

    RulesPage rules = {};
    MatchRules* saved_rules;

    AdvPage adv = {};

    MiscPage misc = {};
    ConsolePage console_page = {};

    // Body and Body II; the fighter choice and its copies on Body II and Joint are the Body page's.
    BodyPage body = {};
    Body2Page body2 = {};

    JointPage joint_page = {};

    ScorePages score = {};

    char mod_name[MM_TEXT_SIZE];
    char focus_text[MM_TEXT_SIZE];
    int saved_screen;
    int sel_env_obj;
    int sel_env_joint;
    int sel_body;
    int sel_joint;
    int current_area;
    float wheel_step;
    bool selection_changed;
    // The camera kept across an apply: the eye, the look-at point and the rest of its record.
    float saved_camera_pos[3];
    float saved_camera_target[3];
    CameraState saved_camera;
    int pick_x = 0;
    int pick_y = 0;
    // Where the pointer was at the drag's last step: the pick point, or a motion read before the
    // warp back to it.
    int drag_x = 0;
    int drag_y = 0;
    int picked_player = -1;
    int picked_env_obj = -1;
    int picked_env_joint = -1;
    int click_count;
    int last_release_ms;
};

/// The GUI manager's way to make the editor (filled into its hook table by the application): the
/// window it keeps for display 35, with `editor` set to the same object.
GuiWindow* mod_maker_create(gcn::Container* top, ModMaker** editor);

#endif
