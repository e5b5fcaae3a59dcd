#include "gui/file_browsers.h"

#include <string>

#include "base/options.h"
#include "base/sound.h"
#include "custom/hair.h"
#include "gui/gui_hooks.h"
#include "gui/list_models.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "gui/vk_list_box.h"
#include "gui/vk_scroll_area.h"
#include "gui/widget_make.h"
#include "net/playback.h"
#include "render/forward.h"
#include "script/console_ops.h"
#include "simulation/frame_step.h"
#include "simulation/world.h"

Replays::Replays(gcn::Container* top) : GuiWindow(top)
{
    const int w = option_value(OPT_WIDTH);
    const int h = option_value(OPT_HEIGHT);
    mFont = new TrueTypeFont(2);
    mFont->setColor(0, 0, 0, 255);

    mFrame = new gcn::Container();
    mFrame->setBaseColor(gcn::Color(255, 255, 255, 0));
    mFrame->setOpaque(false);
    mFrame->setSize(w - 100, h);

    mLabel = new gcn::Label("replays");
    mLabel->setFont(mFont);
    mLabel->adjustSize();

    mModel = new FileListModel(FILE_BROWSER_REPLAYS);
    mList = new VKClickListBox();
    mList->setWidth(w - 100);
    mList->setActionEventId("replays");
    mList->addActionListener(this);
    mList->addKeyListener(this);
    mList->setListModel(mModel);

    mScroll = make_list_scroll(mList, w - 100, h - 150);

    const gcn::Color white(255, 255, 255, 255);
    mClose = make_button("Close", "close", mFont, white, this);
    mLoad = make_button("Load", "load", mFont, white, this);
    mQuickLoad = make_button("Quick Load", "quick load", mFont, white, this);
    const int wc = mClose->getWidth();
    mLoad->setWidth(wc);

    mFrame->add(mLabel, 0, 20);
    mFrame->add(mScroll, 0, 60);
    const int close_x = w - 2 * wc - 120;
    mFrame->add(mClose, close_x, h - 70);
    mFrame->add(mLoad, w - wc - 100, h - 70);
    mFrame->add(mQuickLoad, close_x - mQuickLoad->getWidth() - 20, h - 70);
}

Replays::~Replays()
{
    // Children leave their parents as each dies; the model goes after the list that reads it.
    delete mList;
    delete mScroll;
    delete mModel;
    delete mLabel;
    delete mClose;
    delete mLoad;
    delete mQuickLoad;
    delete mFrame;
    delete mFont;
}

void Replays::open()
{
    if (mOpen)
        return;
    mQuickLoad->setVisible(option_value(OPT_REPLAYCACHE) != 0);
    if (gui_hooks()->refresh_replay_list)
        gui_hooks()->refresh_replay_list();
    // A filter kept across a rescan would point at the old list's rows.
    mModel->set_filter(nullptr);
    show(mFrame, (int)(option_value(OPT_WIDTH) * 0.5 - mFrame->getWidth() * 0.5), 10);
    mList->setSelected(0);
    mList->requestFocus();
}

void Replays::close() { hide(); }

// Loads "replay/<name>" to be watched from the list (replay_mode 1). A replay the game cannot
// show changes nothing: the fight or replay on screen keeps its mode.
static int load_listed_replay(const char* name)
{
    ClientState* cs = get_client_state();
    const int mode = cs->replay_mode;
    cs->replay_mode = 1;
    const int rc = console_load_replay(name);
    if (rc != 0)
        cs->replay_mode = mode;
    return rc;
}

int Replays::quick_load()
{
    char name[FILE_BROWSER_NAME_SIZE];
    int rc = 1;
    if (mModel->selected_name(mList, name, sizeof name) == 0)
        rc = load_listed_replay(name);
    close_screen(SCREEN_REPLAYS);
    return rc;
}

int Replays::load_and_cache()
{
    GameState* gs = get_game_state();
    char name[FILE_BROWSER_NAME_SIZE];
    if (mModel->selected_name(mList, name, sizeof name) != 0)
        return -1;
    // The speed comes back only for a replay that loaded: one refused leaves a paused one paused.
    const int paused = gs->game_paused;
    // A replay that did not load would never rewind: nothing is played through then.
    if (load_listed_replay(name) != 0)
        return -1;
    if (paused)
        restore_playback_speed();
    get_client_state()->replay_mode = 1;
    reload_all_hair();
    // The player's setting, not the mixer's, which reads 0 while audio is off.
    const int volume = get_sound_volume_setting();
    set_sound_volume(0);
    // The rewind after the recording's end stops the loop; the cap stops a replay that never rewinds.
    const int cap = gs->num_recorded + REPLAY_CACHE_EXTRA_FRAMES;
    int steps = 0;
    do {
        step_frame(0);
        decay_bruises();
        for (int i = 0; i < gs->num_players && i < 2; i++)
            step_hair(hair_state_get(i), 0);
        steps++;
        render_discard_bloodstains();
    } while (gs->match_frame > 0 && steps < cap);
    set_sound_volume(volume);
    return steps;
}

void Replays::load_by_option()
{
    if (option_value(OPT_REPLAYCACHE) == 0) {
        quick_load();
        return;
    }
    load_and_cache();
    close_screen(SCREEN_REPLAYS);
}

void Replays::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "close")
        close_screen(SCREEN_REPLAYS);
    if (mModel->getNumberOfElements() == 0)
        return;
    if (id == "quick load")
        quick_load();
    else if (id == "load" || (id == "replays" && mList->isDoubleClick()))
        load_by_option();
}

void Replays::keyPressed(gcn::KeyEvent& event)
{
    if (mOpen && mModel->key_loads(event.getKey().getValue(), mList))
        load_by_option();
}
