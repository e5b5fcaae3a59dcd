/*
 * Builds the save-replay dialog: a SaveReplayFrame holding a filename label, a name field and
 * cancel and save buttons, all handed to own or own_font. open centres the window and defers the
 * field's focus to the frame's next logic call. save hands the typed name to console_save_replay
 * and closes the screen, while "cancel" closes it without saving.
 */
#include "gui/file_browsers.h"

#include <string.h>

#include <string>

#include "base/options.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "script/console_ops.h"

// The "f" that opens the window comes as typed text too, queued before the key's release opens
// it: the name field takes the focus only in the frame's logic, after that text was handed out,
// so the name never starts with it.
class SaveReplayFrame : public gcn::Window {
public:
    explicit SaveReplayFrame(const std::string& caption) : gcn::Window(caption), mFocusTarget(nullptr) {}
    // Only records the target; the focus itself is requested in logic.
    void focus_later(gcn::Widget* target) { mFocusTarget = target; }
    void logic() override
    {
        // The window's own logic runs first, then the pending focus request.
        gcn::Window::logic();
        if (mFocusTarget) {
            mFocusTarget->requestFocus();
            // Cleared so the focus is requested once, not on every frame.
            mFocusTarget = nullptr;
        }
    }

private:
    // Null when no focus is pending.
    gcn::Widget* mFocusTarget;
};

SaveReplay::SaveReplay(gcn::Container* top) : GuiWindow(top)
{
    for (int i = 0; i < 2; i++) {
        // mFonts[0] serves the name field, and mFonts[1] serves the label and both buttons.
        mFonts[i] = own_font(new TrueTypeFont(i + 1));
        mFonts[i]->setColor(255, 255, 255, 255);
    }
    mWindow = own(new SaveReplayFrame("Save Replay"));
    mWindow->setBaseColor(gcn::Color(172, 0, 0, 250));

    mLabel = own(new gcn::Label("Filename"));
    mLabel->setFont(mFonts[1]);
    mLabel->adjustSize();

    mName = own(new gcn::EditField(""));
    mName->setFont(mFonts[0]);
    mName->setWidth(160);
    mName->setHeight(mFonts[0]->getHeight() + 2);
    mName->setBackgroundColor(gcn::Color(24, 24, 24, 255));
    mName->setForegroundColor(gcn::Color(255, 255, 255, 255));

    mCancel = own(new gcn::Button("cancel"));
    mSave = own(new gcn::Button("save"));
    gcn::Button* buttons[2] = {mCancel, mSave};
    const char* ids[2] = {"cancel", "save"};
    for (int i = 0; i < 2; i++) {
        buttons[i]->setFont(mFonts[1]);
        buttons[i]->adjustSize();
        buttons[i]->setBaseColor(gcn::Color(172, 0, 0, 255));
        buttons[i]->setActionEventId(ids[i]);
        buttons[i]->addActionListener(this);
    }
    const int wc = mCancel->getWidth();
    // Save takes Cancel's width. Cancel then ends at x 180 and Save starts at 200, leaving a
    // 20-pixel gap.
    mSave->setWidth(wc);

    mWindow->add(mLabel, 0, 20);
    mWindow->add(mName, 120, 20);
    mWindow->add(mCancel, 180 - wc, 80);
    mWindow->add(mSave, 200, 80);
    // Runs after every child is added, so the window fits them all.
    mWindow->resizeToContent();
}

void SaveReplay::open()
{
    // No focus is queued when show fails.
    if (show(mWindow, (int)(option_value(OPT_WIDTH) * 0.5 - mWindow->getWidth() * 0.5), 200))
        static_cast<SaveReplayFrame*>(mWindow)->focus_later(mName);
}

void SaveReplay::close() { hide(); }

int SaveReplay::save()
{
    char name[FILE_BROWSER_NAME_SIZE];
    // A longer name is cut to the buffer size less one, and the next line terminates the cut copy.
    strncpy(name, mName->getText().c_str(), sizeof name - 1);
    name[sizeof name - 1] = '\0';
    // An empty name returns 2 and keeps the window open.
    if (name[0] == '\0')
        return 2;
    const int rc = console_save_replay(name);
    // The screen closes whether or not the save succeeded, and rc is passed back.
    close_screen(SCREEN_SAVE_REPLAY);
    return rc;
}

void SaveReplay::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "cancel")
        close_screen(SCREEN_SAVE_REPLAY);
    else if (id == "save")
        save();
}
