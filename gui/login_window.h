#ifndef GUI_LOGIN_WINDOW_H
#define GUI_LOGIN_WINDOW_H

// The login window (display 29): the account name and password, logged in
// on the web site (or on the game connection during a server match) and
// remembered in the login file when asked. The password is drawn as
// asterisks unless "Show" is ticked. A remembered login knows only the
// password's digest, so its password field stays empty and an empty field
// logs in with that digest.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/textfield.hpp>
#include <guichan/widgets/window.hpp>

#include "gui/account_frame.h"
#include "gui/gui_window.h"

// Names and passwords handed on: 255 characters.
#define ACCOUNT_TEXT_MAX 255

class Login : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener {
public:
    explicit Login(gcn::Container* top);
    ~Login() override;
    /// Centres the frame, focuses the user field and fills in the remembered login, if any.
    void open() override;
    void close() override;
    void action(const gcn::ActionEvent& event) override;
    /// Keys do nothing here.
    void keyPressed(gcn::KeyEvent& event) override;
    /// Logs in with the fields; see the window's description.
    void submit();

    // For tests.
    gcn::TextField* user_field() { return mUser; }
    gcn::TextField* password_field() { return mPassword; }
    gcn::CheckBox* remember_box() { return mRemember; }
    gcn::CheckBox* show_box() { return mShow; }
    gcn::Label* status() { return mStatus; }
    gcn::Container* frame() { return mAccount.frame; }
    /// True while the password is drawn in plain text.
    bool password_shown() const;
    bool is_done() const { return mDone; }

private:
    gcn::Label* mUserCaption;
    gcn::Label* mPasswordCaption;
    gcn::Label* mReminderCaption;
    gcn::Label* mRegisterCaption;
    gcn::Label* mStatus;
    gcn::Button* mCancel;
    gcn::Button* mLogin;
    gcn::Button* mRemind;
    gcn::Button* mRegister;
    gcn::TextField* mUser;
    gcn::TextField* mPassword;
    gcn::CheckBox* mRemember;
    gcn::CheckBox* mShow;
    AccountFrame mAccount;
    bool mDone;
    // The user name of the remembered login filled in at open ("" when none): an empty password field
    // with this name logs in with the remembered digest.
    char mRememberedUser[ACCOUNT_TEXT_MAX + 1];
};

/// The lost-password page on the forum host.
const char* login_reminder_url();

#endif
