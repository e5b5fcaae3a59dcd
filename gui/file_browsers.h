#ifndef GUI_FILE_BROWSERS_H
#define GUI_FILE_BROWSERS_H

// The file pickers: Replays (display 2) over "replay", Mods (3) over
// "data/mod", Scripts (7) over "data/script", and SaveReplay (6), which asks
// for a name to save the present fight under. Each list is rescanned when
// its window opens; loading and saving are the console's file operations,
// so the windows never touch a file themselves.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/window.hpp>

#include "gui/edit_field.h"
#include "gui/gui_window.h"

class TrueTypeFont;
class VKListBox;
class VKClickListBox;
class VKScrollArea;
class FileListModel;

// The file lists the windows show.
#define FILE_BROWSER_REPLAYS 0
#define FILE_BROWSER_SCRIPTS 1
#define FILE_BROWSER_MODS 2
// Names reach the console operations with at most 255 characters.
#define FILE_BROWSER_NAME_SIZE 256
// The silent play-through of a cached load steps at most the recorded frames and this many more:
// the hand-over after the match's end (101 frames) and a margin for a replay whose recording
// stops short of its match's end, so a replay that never rewinds cannot hang the game.
#define REPLAY_CACHE_EXTRA_FRAMES (101 + 4198)

class Replays : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener {
public:
    explicit Replays(gcn::Container* top);
    ~Replays() override;
    /// When closed: "Quick Load" shown only with "replaycache" on, the list rescanned, the container
    /// added centred at y 10, row 0 selected and the list focused.
    void open() override;
    /// Removes the container; nothing when closed.
    void close() override;
    /// "close" leaves screen 2; with rows listed "quick load", "load" and a double click load.
    void action(const gcn::ActionEvent& event) override;
    /// Enter loads as "load" does; a character jumps to the next name starting with it.
    void keyPressed(gcn::KeyEvent& event) override;
    /// Loads the selected replay without the cache pass and leaves screen 2. Returns
    /// console_load_replay's result, 1 with no row selected.
    int quick_load();
    /// Loads the selected replay and plays it through silently once so the snapshot cache is
    /// filled, then rewinds. The volume is always restored. Returns the frames stepped, -1 when the
    /// load failed (nothing stepped).
    int load_and_cache();

    // For tests.
    gcn::Container* frame() { return mFrame; }
    VKClickListBox* list() { return mList; }
    FileListModel* model() { return mModel; }
    gcn::Button* quick_load_button() { return mQuickLoad; }
    gcn::Button* load_button() { return mLoad; }
    gcn::Button* close_button() { return mClose; }

private:
    void load_by_option();

    gcn::Container* mFrame;
    TrueTypeFont* mFont;
    gcn::Label* mLabel;
    VKClickListBox* mList;
    VKScrollArea* mScroll;
    FileListModel* mModel;
    gcn::Button* mClose;
    gcn::Button* mLoad;
    gcn::Button* mQuickLoad;
};

// Mods and Scripts: a window with a list, a search field that narrows the list
// to names beginning with its text, "Close" and "Load".
class FileSearchWindow : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener {
public:
    ~FileSearchWindow() override;
    /// Enter loads as "load" does; a character jumps to the next name starting with it.
    void keyPressed(gcn::KeyEvent& event) override;
    /// From the search field: its text becomes the list's filter.
    void keyReleased(gcn::KeyEvent& event) override;

    // For tests.
    gcn::Window* window() { return mWindow; }
    VKListBox* list() { return mList; }
    FileListModel* model() { return mModel; }
    gcn::EditField* search_field() { return mSearch; }
    gcn::Button* load_button() { return mLoad; }
    gcn::Button* close_button() { return mClose; }
    VKScrollArea* scroll_area() { return mScroll; }

protected:
    /// `list` is owned from here on; `right` is the x the "Close" button's pair ends at.
    FileSearchWindow(gcn::Container* top, int file_type, const char* title, const gcn::Color& base, VKListBox* list,
                     const char* list_id, int close_right);
    /// When closed: rescans (the filter is applied again to the new list), selects row 0, shows the
    /// window at (x, y) and focuses the list.
    void show_at(int x, int y);
    /// Clears the filter and the field and removes the window. Returns false (nothing done) when closed.
    bool hide_search();
    virtual void rescan() = 0;
    virtual void load_and_leave() = 0;
    virtual bool scroll_on_search() const = 0;

    gcn::Window* mWindow;
    TrueTypeFont* mFont;
    VKListBox* mList;
    VKScrollArea* mScroll;
    FileListModel* mModel;
    gcn::EditField* mSearch;
    gcn::Button* mClose;
    gcn::Button* mLoad;
};

class Mods : public FileSearchWindow {
public:
    explicit Mods(gcn::Container* top);
    ~Mods() override;
    /// When closed: rescans, selects row 0, shows the window at (10, 10) and focuses the list.
    void open() override;
    /// Clears the search and removes the window; nothing when closed.
    void close() override;
    /// "close" leaves screen 3; with rows listed "load" and a double click load and leave.
    void action(const gcn::ActionEvent& event) override;
    /// console_load_mod with the selected name, then console_reset while "New game" is ticked.
    /// Returns console_load_mod's result, 1 with none selected.
    int load_selected();

    gcn::CheckBox* new_game_box() { return mNewGame; }

private:
    void rescan() override;
    void load_and_leave() override;
    bool scroll_on_search() const override { return true; }
    VKClickListBox* mClickList;  // mList, seen as the list that tells double clicks
    gcn::CheckBox* mNewGame;
};

class Scripts : public FileSearchWindow {
public:
    explicit Scripts(gcn::Container* top);
    /// When closed: rescans, shows the window centred at y 10, selects row 0 and focuses the list.
    void open() override;
    /// Clears the search, removes the window and goes back to the saved screen; nothing when closed.
    void close() override;
    /// "close" leaves screen 7; with rows listed "load" runs the script and leaves. Clicks never load.
    void action(const gcn::ActionEvent& event) override;
    /// console_load_script with the selected name. Returns its result, 1 with none selected.
    int load_selected();

private:
    void rescan() override;
    void load_and_leave() override;
    bool scroll_on_search() const override { return false; }
};

class SaveReplay : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener {
public:
    explicit SaveReplay(gcn::Container* top);
    /// When closed: shows the window centred at y 200; the name field (it keeps its text) takes the
    /// focus at the GUI's next logic step.
    void open() override;
    /// Removes the window; nothing when closed.
    void close() override;
    /// "cancel" leaves screen 6; "save" saves.
    void action(const gcn::ActionEvent& event) override;
    /// An empty name does nothing (the window stays); otherwise console_save_replay and leave screen 6.
    /// Returns 0 saved, 1 the save failed, 2 no name.
    int save();

    gcn::Window* window() { return mWindow; }
    gcn::EditField* name_field() { return mName; }
    gcn::Button* save_button() { return mSave; }
    gcn::Button* cancel_button() { return mCancel; }

private:
    gcn::Window* mWindow;
    TrueTypeFont* mFonts[2];
    gcn::Label* mLabel;
    gcn::EditField* mName;
    gcn::Button* mCancel;
    gcn::Button* mSave;
};

#endif
