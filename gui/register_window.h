#ifndef GUI_REGISTER_WINDOW_H
#define GUI_REGISTER_WINDOW_H

// The sign-up window (display 30): a new account on the web site, then
// logged in, remembered and sent to the first lesson. The password is drawn
// as asterisks unless "Show" is ticked.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/textbox.hpp>
#include <guichan/widgets/textfield.hpp>
#include <guichan/widgets/window.hpp>

#include "gui/account_frame.h"
#include "gui/gui_window.h"

// The sign-up message wraps at the first blank after this many characters.
#define REGISTER_WRAP 30

/// 1 when the e-mail address is refused before any request: no at sign, no dot, an at sign first, the
/// first dot right after the first at sign, or a dot first with the at sign second. "" is not refused.
int email_refused(const char* email);

class Register : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener {
public:
    explicit Register(gcn::Container* top);
    ~Register() override;
    /// Centres the frame and focuses the user field; the fields keep their text.
    void open() override;
    void close() override;
    void action(const gcn::ActionEvent& event) override;
    /// Keys do nothing here.
    void keyPressed(gcn::KeyEvent& event) override;
    /// Checks the e-mail and signs up; see the window's description.
    void submit();

    // For tests.
    gcn::TextField* user_field() { return mUser; }
    gcn::TextField* password_field() { return mPassword; }
    gcn::TextField* email_field() { return mEmail; }
    gcn::CheckBox* show_box() { return mShow; }
    gcn::TextBox* status() { return mStatus; }
    /// True while the password is drawn in plain text.
    bool password_shown() const;

private:
    gcn::Label* mTitle;
    gcn::Label* mUserCaption;
    gcn::Label* mPasswordCaption;
    gcn::Label* mEmailCaption;
    gcn::TextBox* mStatus;
    gcn::Button* mCancel;
    gcn::Button* mCreate;
    gcn::TextField* mUser;
    gcn::TextField* mPassword;
    gcn::TextField* mEmail;
    gcn::CheckBox* mShow;
    AccountFrame mAccount;
    bool mDone;
};

#endif
