#include "modmaker/mod_maker.h"

#include <guichan/focushandler.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/tab.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <guichan/widgets/textbox.hpp>
#include <guichan/widgets/window.hpp>
#include <stdio.h>
#include <string.h>

#include "base/options.h"
#include "gui/gui_hooks.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "modmaker/mod_maker_local.h"
#include "simulation/fight_start.h"
#include "simulation/ghosts.h"
#include "simulation/mod.h"
#include "simulation/paths.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Every page container (and so every tabbed area) is this large.
#define PAGE_WIDTH 250
#define PAGE_HEIGHT 520
// The mod name field's row and the buttons' gap.
#define NAME_FIELD_Y 460
#define BUTTON_GAP 12
// The padding a button gives its caption on either side when the row has room for it.
#define BUTTON_PAD_MAX 4
// A tab's padding around its caption as the toolkit lays it out, and the room the last tab of a
// row leaves before the area's edge.
#define TAB_PAD_MAX 4
#define TAB_ROW_MARGIN 5

// The pages: their area and tab caption, in tab order.
static const struct {
    int area;
    const char* caption;
} page_rows[MM_PAGES] = {
    {0, "Objects"}, {0, "Joint Objects"}, {0, "Rules"},   {0, "Adv "},       {1, "Body"},        {1, "Body II"},
    {1, "Joint"},   {1, "Misc"},          {1, "Console"}, {2, "Body Score"}, {2, "Joint Score"},
};

// A tab whose caption padding can shrink: the toolkit's own keeps 4 pixels on each side, which
// puts the end of a full row on the area's edge.
class FittedTab : public gcn::Tab {
public:
    void set_padding(int pad)
    {
        mLabel->setX(pad);
        setWidth(mLabel->getWidth() + 2 * pad);
    }
};

void listen_keys(gcn::Widget* w, gcn::KeyListener* l)
{
    w->removeKeyListener(l);
    w->addKeyListener(l);
}

void listen_mouse(gcn::Widget* w, gcn::MouseListener* l)
{
    w->removeMouseListener(l);
    w->addMouseListener(l);
}

void listen_focus(gcn::Widget* w, gcn::FocusListener* l)
{
    w->removeFocusListener(l);
    w->addFocusListener(l);
}

gcn::EditField* new_editor_field(const char* kind, int index, ModMaker* editor, FieldFocusListener* typing)
{
    // The text constructor sizes the field to the font's height.
    gcn::EditField* f = new gcn::EditField("");
    f->setId(kind);
    char id[16];
    snprintf(id, sizeof id, "%i", index);
    f->setActionEventId(id);
    f->setBaseColor(gcn::Color(255, 255, 255, 100));
    f->addFocusListener(typing);
    f->addFocusListener(editor);
    return f;
}

ModMaker::ModMaker(gcn::Container* top)
    : GuiWindow(top), mod_name_field(nullptr), window(nullptr), export_button(nullptr), test_button(nullptr),
      edit_button(nullptr), next_page_button(nullptr), screen_field(nullptr), screen_font(nullptr),
      saved_rules(nullptr), saved_screen(0), sel_env_obj(0), sel_env_joint(0), sel_body(0), sel_joint(0),
      current_area(0), wheel_step(0.5f), selection_changed(false), saved_camera(), click_count(0), last_release_ms(0)
{
    n_strncpyz(mod_name, get_local_rules()->mod, MM_TEXT_SIZE);
    focus_text[0] = '\0';
    memset(saved_camera_pos, 0, sizeof saved_camera_pos);
    memset(saved_camera_target, 0, sizeof saved_camera_target);
    for (int i = 0; i < MM_PAGES; i++)
        page_tabs[i] = nullptr;

    window = new gcn::Window("Mod Maker (Alt + M)");
    window->setBaseColor(gcn::Color(255, 255, 255, 200));

    screen_field = new ViewField();
    screen_field->setSize(option_value(OPT_WIDTH), option_value(OPT_HEIGHT));
    screen_field->setBaseColor(gcn::Color(0, 0, 0, 0));
    screen_field->setBackgroundColor(gcn::Color(0, 0, 0, 0));
    screen_field->setForegroundColor(gcn::Color(0, 0, 0, 0));
    screen_font = new TrueTypeFont(1);
    screen_font->setColor(0, 0, 0, 0);
    screen_field->setFont(screen_font);

    for (int i = 0; i < MM_PAGES; i++) {
        pages[i] = new gcn::Container();
        pages[i]->setSize(PAGE_WIDTH, PAGE_HEIGHT);
        pages[i]->setOpaque(true);
    }
    for (int a = 0; a < MM_AREAS; a++) {
        areas[a] = new gcn::TabbedArea();
        areas[a]->setSize(PAGE_WIDTH, PAGE_HEIGHT);
        areas[a]->setVisible(a == 0);
    }
    objects_page_build(&objects, pages[MM_PAGE_OBJECTS], this, &field_focus);
    joint_objects_page_build(&ejoint, pages[MM_PAGE_JOINT_OBJECTS], this, &field_focus);
    rules_page_build(&rules, pages[MM_PAGE_RULES], this, &field_focus);
    adv_page_build(&adv, pages[MM_PAGE_ADV], this, &field_focus);
    body_page_build(&body, pages[MM_PAGE_BODY], areas[1]->getWidth(), this, &field_focus);
    body2_page_build(&body2, pages[MM_PAGE_BODY2], areas[1]->getWidth(), areas[0]->getWidth(),
                     body.player_radio_copies[0], this, &field_focus);
    joint_page_build(&joint_page, pages[MM_PAGE_JOINT], areas[1]->getWidth(), areas[0]->getWidth(),
                     body.player_radio_copies[1], this, &field_focus);
    console_page_build(&console_page, pages[MM_PAGE_CONSOLE], this);
    score_pages_build(&score, pages[MM_PAGE_BODY_SCORE], pages[MM_PAGE_JOINT_SCORE], this, &field_focus);
    misc_page_build(&misc, pages[MM_PAGE_MISC], areas[1]->getWidth(), this, &field_focus, this);
    // Each area's tab row ends inside the area: the tabs' padding shrinks to what the captions leave.
    FittedTab* tabs[MM_PAGES];
    int tab_captions_width[MM_AREAS] = {0};
    int tab_count[MM_AREAS] = {0};
    for (int i = 0; i < MM_PAGES; i++) {
        tabs[i] = new FittedTab();
        tabs[i]->setCaption(page_rows[i].caption);
        tab_captions_width[page_rows[i].area] += tabs[i]->getWidth() - 2 * TAB_PAD_MAX;
        tab_count[page_rows[i].area]++;
    }
    for (int i = 0; i < MM_PAGES; i++) {
        const int a = page_rows[i].area;
        // The tab row is the area's width less its two border pixels.
        int pad = (areas[a]->getWidth() - 2 - TAB_ROW_MARGIN - tab_captions_width[a]) / (2 * tab_count[a]);
        pad = pad > TAB_PAD_MAX ? TAB_PAD_MAX : pad < 1 ? 1 : pad;
        tabs[i]->set_padding(pad);
        areas[a]->addTab(tabs[i], pages[i]);
        page_tabs[i] = tabs[i];
    }
    for (int a = 0; a < MM_AREAS; a++) {
        areas[a]->setFocusable(false);
        window->add(areas[a], 0, 0);
    }

    mod_name_field = new gcn::EditField(mod_name);
    mod_name_field->setId("modName");
    mod_name_field->setActionEventId("modName");
    mod_name_field->addFocusListener(&field_focus);
    mod_name_field->addFocusListener(this);
    mod_name_field->setWidth(areas[0]->getWidth() - 10);
    mod_name_field->setBaseColor(gcn::Color(255, 255, 255, 100));
    window->add(mod_name_field, 5, NAME_FIELD_Y);

    gcn::Button** buttons[4] = {&export_button, &test_button, &edit_button, &next_page_button};
    static const char* const captions[4] = {"Export", "Test", "Edit", "Next Page"};
    const int y = NAME_FIELD_Y + 5 + mod_name_field->getHeight();
    for (int i = 0; i < 4; i++) {
        gcn::Button* b = new gcn::Button(captions[i]);
        b->setActionEventId(captions[i]);
        b->addActionListener(this);
        b->setBaseColor(gcn::Color(170, 170, 170, 170));
        *buttons[i] = b;
    }
    // The row stays inside the page's width, 5 pixels in from either side: the buttons' padding
    // around their captions shrinks to what the captions and the gaps leave.
    int captions_width = 0;
    for (int i = 0; i < 4; i++)
        captions_width += (*buttons[i])->getFont()->getWidth(captions[i]);
    int pad = (areas[0]->getWidth() - 10 - 3 * BUTTON_GAP - captions_width) / 8;
    pad = pad > BUTTON_PAD_MAX ? BUTTON_PAD_MAX : pad < 1 ? 1 : pad;
    int x = 5;
    for (int i = 0; i < 4; i++) {
        gcn::Button* b = *buttons[i];
        b->setWidth(b->getFont()->getWidth(captions[i]) + 2 * pad);
        window->add(b, x, y);
        x += b->getWidth() + BUTTON_GAP;
    }
    window->resizeToContent();

    saved_rules = new MatchRules();
    memset(saved_rules, 0, sizeof *saved_rules);
    reset_copy_buffer();
}

ModMaker::~ModMaker()
{
    if (mOpen)
        let_go_of_fields();
    // The window owns nothing: every widget is deleted here, children before their containers.
    delete saved_rules;
    objects_page_free(&objects);
    joint_objects_page_free(&ejoint);
    free_fighter_pages();
    rules_page_free(&rules);
    adv_page_free(&adv);
    console_page_free(&console_page);
    misc_page_free(&misc);
    delete export_button;
    delete test_button;
    delete edit_button;
    delete next_page_button;
    delete mod_name_field;
    free_widgets(areas);
    // The areas do not own the tabs given to them; they are gone now, so the tabs can go.
    free_widgets(page_tabs);
    free_widgets(pages);
    delete screen_field;
    delete screen_font;
    delete window;
}

gcn::Button* ModMaker::button(int i)
{
    switch (i) {
    case 0:
        return export_button;
    case 1:
        return test_button;
    case 2:
        return edit_button;
    case 3:
        return next_page_button;
    default:
        return nullptr;
    }
}

// The editor hears the view field's mouse, keys and focus and the window's keys while it is open;
// each is added once however often it opens.
void ModMaker::listen_to_view(bool on)
{
    if (on) {
        listen_keys(window, this);
        listen_mouse(screen_field, this);
        listen_keys(screen_field, this);
        listen_focus(screen_field, this);
    } else {
        window->removeKeyListener(this);
        screen_field->removeMouseListener(this);
        screen_field->removeKeyListener(this);
        screen_field->removeFocusListener(this);
    }
}

// The toolkit tells no field it lost the focus when its window leaves the tree: the keys go back
// to the game, a field being edited gets its text back, and the editor stops hearing the fields.
void ModMaker::let_go_of_fields()
{
    gcn::FocusHandler* focus = window->_getFocusHandler();
    gcn::Widget* w = focus ? focus->getFocused() : nullptr;
    if (w && is_editor_field(w)) {
        gcn::EditField* f = static_cast<gcn::EditField*>(w);
        if (f->getText().empty() && f != mod_name_field)
            f->setText(focus_text);
        w->removeKeyListener(this);
        w->removeMouseListener(this);
    }
    field_focus.let_go();
    set_text_focus(0);
}

void ModMaker::open()
{
    ClientState* cs = get_client_state();
    MatchRules* local = get_local_rules();
    if (!mOpen) {
        cs->selected_env_obj = -1;
        cs->selected_env_joint = -1;
        screen_field->setSize(option_value(OPT_WIDTH), option_value(OPT_HEIGHT));
        mTop->add(screen_field, 0, 0);
        mTop->add(window, 0, 0);
        mOpen = true;
        set_object_defaults();
        copy_rules(saved_rules, local);
        if (load_mod_for_editor(local->mod) != 0) {
            // The editor's own file is looked for quietly: the player never named it.
            if (file_exists(resolve_path(MM_MOD_PATH ".vkm")) && load_mod_for_editor(MM_MOD_NAME) == 0) {
                n_strncpyz(local->mod, MM_MOD_NAME, RULE_TEXT_SIZE);
            } else {
                reload_mod("classic");
                if (gui_hooks()->new_local_game)
                    gui_hooks()->new_local_game();
                write_edited_mod();
                reload_mod(MM_MOD_NAME);
                set_object_defaults();
                // The pages still hold whatever they showed last (a replay's rules, or nothing):
                // they show the rules just written before they are committed.
                refresh_pages();
                commit_rules();
                n_strncpyz(local->mod, MM_MOD_NAME, RULE_TEXT_SIZE);
            }
        }
        if (gui_hooks()->new_local_game)
            gui_hooks()->new_local_game();
        n_strncpyz(mod_name, local->mod, MM_TEXT_SIZE);
        reload_mod(local->mod);
        mod_name_field->setText(mod_name);
        copy_rules(local, get_mod_rules());
        ghost_off();
        show_env_object(0);
        show_env_joint(0);
        show_body(0);
        show_joint(0);
        refresh_pages();
        saved_screen = get_current_screen();
        listen_to_view(true);
        click_count = 0;
        commit_rules();
        apply_new_game();
        adv.upgrade->setVisible(cs->world_version <= 11);
        misc.message->setText(mod_message_text());
    }
    for (int a = 0; a < MM_AREAS; a++) {
        for (int i = 0; i < MM_PAGES; i++) {
            if (page_rows[i].area != a)
                continue;
            int tab = 0;
            for (int j = 0; j < i; j++)
                tab += page_rows[j].area == a;
            areas[a]->setSelectedTab((unsigned int)tab);
            page_tabs[i] = areas[a]->getSelectedTab();
        }
        areas[a]->setSelectedTab(0u);
    }
    misc.message->setWidth(areas[0]->getWidth() - 10);
    if (gui_hooks()->set_camera_grab && gui_hooks()->set_camera_grab(0) != 0)
        fprintf(stderr, "Failed to unset GrabInput\n");
    cs->selected_joint = -1;
    cs->selected_body = -1;
    cs->selected_env_obj = -1;
    cs->selected_env_joint = -1;
}

void ModMaker::close()
{
    if (!mOpen)
        return;
    ClientState* cs = get_client_state();
    cs->selected_env_obj = -1;
    cs->selected_env_joint = -1;
    let_go_of_fields();
    if (screen_field->getParent() == mTop)
        mTop->remove(screen_field);
    mOpen = false;
    set_current_screen(saved_screen);
    if (window->getParent() == mTop)
        mTop->remove(window);
    // A test in progress ends with the editor: the next opening shows the pages again.
    if (!areas[current_area]->isVisible())
        show_editing();
    restore_screen_state();
    // Also during a replay the listeners go: the next opening adds them again, once.
    listen_to_view(false);
    click_count = 0;
    if (cs->replay_mode != 0)
        return;
    MatchRules* local = get_local_rules();
    ghost_show_player(0);
    load_mod(local->mod);
    reload_mod(local->mod);
    if (gui_hooks()->new_local_game)
        gui_hooks()->new_local_game();
    copy_rules(local, saved_rules);
}

GuiWindow* mod_maker_create(gcn::Container* top, ModMaker** editor)
{
    ModMaker* m = new ModMaker(top);
    *editor = m;
    return m;
}
