/*
 * Builds the sign-up window on an AccountFrame and handles its three actions by event id: "cancel"
 * goes back to the login screen, "show" switches the password field's masking, and "create" runs
 * submit. submit refuses a malformed e-mail through email_refused and registers the account with
 * the typed values. On success it stores the login, marks the player logged in, closes the window
 * and switches to the first lesson. mDone blocks a second sign-up until open shows the window
 * again, and the destructor deletes every widget before freeing the frame they sit in.
 */
#include "gui/register_window.h"

#include <string.h>

#include <string>

#include "base/options.h"
#include "gui/edit_field.h"
#include "gui/login_window.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "gui/widget_make.h"
#include "net/game_state.h"
#include "net/web_login.h"

// The first lesson: where a new account starts.

int email_refused(const char* email)
{
    // A null or empty address passes, so the e-mail stays optional.
    if (!email || !email[0])
        return 0;
    const char* at = strchr(email, '@');
    const char* dot = strchr(email, '.');
    const int a = at ? (int)(at - email) : -1;
    const int d = dot ? (int)(dot - email) : -1;
    return (d == 0 && a == 1) || d == -1 || a == -1 || a == 0 || d == a + 1;
}

static gcn::TextField* make_field(gcn::Font* font)
{
    gcn::TextField* f = new gcn::EditField("");
    f->setFont(font);
    // adjustSize sets the height from the font, and the fixed width of 120 then replaces the
    // computed width.
    f->adjustSize();
    f->setWidth(120);
    f->setBackgroundColor(gcn::Color(24, 24, 24, 255));
    f->setForegroundColor(gcn::Color(255, 255, 255, 255));
    return f;
}

Register::Register(gcn::Container* top) : GuiWindow(top), mDone(false)
{
    // Fills mAccount, whose fonts and frame every widget below uses, so it has to run first.
    account_frame_create(&mAccount);
    TrueTypeFont* big = mAccount.font2;
    TrueTypeFont* small = mAccount.font1;

    mTitle = make_label("Register", big);
    mUserCaption = make_label("Username", small);
    mPasswordCaption = make_label("Password", small);
    mEmailCaption = make_label("Email (optional)", small);
    mStatus = new gcn::TextBox("");
    mStatus->setFont(small);
    mStatus->setBackgroundColor(gcn::Color(0, 0, 0, 0));
    mStatus->setSize(10, 50);
    mStatus->setEditable(false);
    mStatus->setEnabled(false);
    mCancel = make_button("cancel", "cancel", big, gcn::Color(0, 0, 0, 50), this);
    mCreate = make_button("create", "create", big, gcn::Color(0, 0, 0, 50), this);
    mUser = make_field(small);
    // The password field uses the frame's own password font rather than the small one.
    mPassword = make_field(mAccount.password_font);
    mEmail = make_field(small);
    mShow = make_check_box("Show", false, small);
    mShow->setActionEventId("show");
    mShow->addActionListener(this);

    gcn::Container* frame = mAccount.frame;
    // Centred: half the frame width less half the title's width.
    frame->add(mTitle, ACCOUNT_FRAME_WIDTH / 2 - mTitle->getWidth() / 2, 210);
    frame->add(mUserCaption, 40, 250);
    frame->add(mUser, 210, 250);
    frame->add(mPasswordCaption, 40, 280);
    frame->add(mPassword, 210, 280);
    // Between the caption and the field: the password is masked until the player asks to see it.
    frame->add(mShow, 205 - mShow->getWidth(), 280);
    frame->add(mEmailCaption, 40, 310);
    frame->add(mEmail, 210, 310);
    frame->add(mStatus, 40, 340);
    frame->add(mCancel, 80, 370);
    frame->add(mCreate, 220, 370);
}

Register::~Register()
{
    // Every widget made in the constructor is deleted here, before account_frame_free releases the
    // frame they were added to.
    gcn::Widget* widgets[] = {mTitle,  mUserCaption, mPasswordCaption, mEmailCaption, mStatus, mCancel,
                              mCreate, mUser,        mPassword,        mEmail,        mShow};
    for (gcn::Widget* w : widgets)
        delete w;
    account_frame_free(&mAccount);
}

bool Register::password_shown() const { return account_password_shown(&mAccount, mPassword); }

void Register::open()
{
    int x, y;
    account_frame_origin(&x, &y);
    // When show fails, the focus and mDone are left as they were.
    if (!show(mAccount.frame, x, y))
        return;
    mUser->requestFocus();
    mDone = false;
}

void Register::close()
{
    // mDone is cleared only when the window actually hid.
    if (hide())
        mDone = false;
}

void Register::keyPressed(gcn::KeyEvent& event) { (void)event; }

void Register::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "cancel")
        leave_register_screen();
    else if (id == "create")
        submit();
    else if (id == "show")
        account_show_password(&mAccount, mPassword, mShow->isSelected());
}

void Register::submit()
{
    // A finished sign-up is not sent again until the window is reopened.
    if (mDone)
        return;
    const std::string user = mUser->getText();
    const std::string password = mPassword->getText();
    const std::string email = mEmail->getText();
    if (email_refused(email.c_str())) {
        mStatus->setText("Please enter a valid email address");
        return;
    }
    // The same password fills two argument positions. A nonzero result puts the account message in
    // the status box, wrapped at REGISTER_WRAP characters.
    if (register_account(user.c_str(), password.c_str(), password.c_str(), email.c_str(), ACCOUNT_CONNECT_SECONDS) !=
        0) {
        mStatus->setText(account_message_line(REGISTER_WRAP));
        return;
    }
    set_login_user(user.c_str());
    set_login_password(password.c_str());
    store_login_info(user.c_str(), password.c_str(), 1);
    set_logged_in();
    // close clears mDone when it hides, so mDone is set only after that call.
    close();
    set_screen(SCREEN_FIRST_LESSON);
    mDone = true;
}
