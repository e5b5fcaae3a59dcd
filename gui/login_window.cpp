/*
 * Runs the login form over the shared account frame. The constructor lays the captions, fields,
 * check boxes and buttons into mAccount.frame; open shows it and fills in any stored login; action
 * routes the buttons. submit either sends the name and password to the console login in a server
 * match or logs in over the web. It then stores the login, marks the client logged in and closes;
 * mDone blocks a second submit until the form opens again.
 */
#include "gui/login_window.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "base/options.h"
#include "gui/edit_field.h"
#include "gui/gui_manager.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "gui/widget_make.h"
#include "net/game_state.h"
#include "net/web_login.h"
#include "script/browser.h"
#include "script/console_ops.h"
#include "simulation/world.h"

#define LOST_PASSWORD_PATH "/login.php?do=lostpw"

const char* login_reminder_url()
{
    // The static buffer has room for the host, the path and the terminator. Each call rewrites it,
    // and snprintf cuts a longer host.
    static char url[WEB_HOST_SIZE + sizeof LOST_PASSWORD_PATH];
    snprintf(url, sizeof url, "%s%s", web_host(WEB_HOST_SIGNUP), LOST_PASSWORD_PATH);
    return url;
}

static void style_field(gcn::TextField* f, gcn::Font* font, int width)
{
    f->setFont(font);
    f->adjustSize();
    f->setWidth(width);
    f->setBackgroundColor(gcn::Color(24, 24, 24, 255));
    f->setForegroundColor(gcn::Color(255, 255, 255, 255));
    f->setBaseColor(gcn::Color(172, 0, 0, 255));
    f->setFrameSize(1);
}

static std::string cut(const std::string& text)
{
    // Keeps the first ACCOUNT_TEXT_MAX bytes; shorter text passes through unchanged.
    return text.size() > ACCOUNT_TEXT_MAX ? text.substr(0, ACCOUNT_TEXT_MAX) : text;
}

static gcn::Button* account_button(const char* caption, const char* id, gcn::Font* font, gcn::ActionListener* listener)
{
    return make_button(caption, id, font, gcn::Color(0, 0, 0, 50), listener);
}

Login::Login(gcn::Container* top) : GuiWindow(top), mDone(false)
{
    mRememberedUser[0] = '\0';
    account_frame_create(&mAccount);
    TrueTypeFont* big = mAccount.font2;
    TrueTypeFont* small = mAccount.font1;

    mUserCaption = make_label("USERNAME:", big);
    mPasswordCaption = make_label("PASSWORD:", big);
    mReminderCaption = make_label("Forgot your password?", small);
    mRegisterCaption = make_label("Don't have an account?", small);
    mStatus = make_label("", small);
    mCancel = account_button("cancel", "cancel", big, this);
    mLogin = account_button("login", "login", big, this);
    // The login button takes the cancel button's width so the two match.
    mLogin->setWidth(mCancel->getWidth());
    mRemind = account_button("remind me", "remindme", small, this);
    mRegister = account_button("register", "register", small, this);
    mUser = new gcn::EditField("");
    style_field(mUser, small, 280);
    mPassword = new gcn::EditField("");
    style_field(mPassword, mAccount.password_font, 210);
    mRemember = make_check_box("Remember me", true, small);
    mShow = make_check_box("Show", false, small);
    mShow->setActionEventId("show");
    mShow->addActionListener(this);

    gcn::Container* frame = mAccount.frame;
    // Captions are centred on the frame at x = mid - half the caption's width.
    const int mid = ACCOUNT_FRAME_WIDTH / 2;
    frame->add(mUserCaption, mid - mUserCaption->getWidth() / 2, 160);
    frame->add(mUser, 40, 190);
    frame->add(mRegisterCaption, 40, 222);
    frame->add(mRegister, 255, 218);
    frame->add(mPasswordCaption, mid - mPasswordCaption->getWidth() / 2, 250);
    frame->add(mPassword, 40, 280);
    frame->add(mShow, 255, 280);
    frame->add(mReminderCaption, 40, 312);
    frame->add(mRemind, 238, 308);
    frame->add(mRemember, 40, 333);
    frame->add(mStatus, 40, 355);
    frame->add(mCancel, 80, 370);
    frame->add(mLogin, 220, 370);
}

Login::~Login()
{
    gcn::Widget* widgets[] = {mUserCaption,
                              mPasswordCaption,
                              mReminderCaption,
                              mRegisterCaption,
                              mStatus,
                              mCancel,
                              mLogin,
                              mRemind,
                              mRegister,
                              mUser,
                              mPassword,
                              mRemember,
                              mShow};
    for (gcn::Widget* w : widgets)
        delete w;
    // The frame is freed only after the widgets laid into it are deleted.
    account_frame_free(&mAccount);
}

bool Login::password_shown() const { return account_password_shown(&mAccount, mPassword); }

void Login::open()
{
    int x, y;
    account_frame_origin(&x, &y);
    // When show reports failure, nothing else runs, so the fields and mDone keep their state.
    if (!show(mAccount.frame, x, y))
        return;
    mUser->requestFocus();
    mDone = false;
    char user[LOGIN_FIELD_SIZE];
    char password[LOGIN_FIELD_SIZE];
    // A stored login fills both fields and is kept in mRememberedUser, so submit can tell when it
    // is used unchanged.
    if (load_login_info(user, password) == 0) {
        // Only the digest is remembered: the password field stays empty and stands for it.
        mUser->setText(user);
        mPassword->setText(password);
        snprintf(mRememberedUser, sizeof mRememberedUser, "%s", user);
    }
}

void Login::close()
{
    // mDone is cleared only when the form was actually hidden.
    if (hide())
        mDone = false;
}

void Login::keyPressed(gcn::KeyEvent& event) { (void)event; }

void Login::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "cancel")
        close_screen(SCREEN_LOGIN);
    else if (id == "login")
        submit();
    else if (id == "remindme")
        open_in_browser(login_reminder_url());
    else if (id == "register")
        set_screen(SCREEN_REGISTER);
    else if (id == "show")
        account_show_password(&mAccount, mPassword, mShow->isSelected());
}

void Login::submit()
{
    // Ignores further clicks after a successful login until open or close clears the flag.
    if (mDone)
        return;
    const std::string user = cut(mUser->getText());
    const std::string password = cut(mPassword->getText());
    if (user.empty()) {
        mStatus->setCaption("username is empty");
        mStatus->adjustSize();
        return;
    }
    const bool server_match = get_client_state()->game_type == 1;
    if (server_match) {
        // Sends "user password", joined by one space, to the console login; this path checks no
        // reply.
        console_login((user + " " + password).c_str());
    } else {
        // A remembered login left as it was: its digest stands for the password nobody typed.
        const bool remembered =
            password.empty() && mRememberedUser[0] && user == mRememberedUser && get_login_digest()[0];
        const int result = remembered ? web_login_digest(user.c_str(), get_login_digest(), WEB_LOGIN_CONNECT_SECONDS)
                                      : web_login(user.c_str(), password.c_str(), WEB_LOGIN_CONNECT_SECONDS);
        // Any non-zero result shows the web server's reply text and leaves the form open.
        if (result != 0) {
            mStatus->setCaption(get_login_reply());
            mStatus->adjustSize();
            return;
        }
        mStatus->setCaption("");
    }
    set_login_user(user.c_str());
    set_login_password(password.c_str());
    // The login is stored only with "Remember me" ticked.
    if (mRemember->isSelected())
        store_login_info(user.c_str(), password.c_str(), 1);
    set_logged_in();
    // close() clears mDone, which is why the flag is set only after it.
    close();
    if (server_match) {
        close_screen(SCREEN_LOGIN);
    } else {
        // The main menu as entering it shows it; the current screen stays.
        const ScreenEntry* menu = screen_get(SCREEN_MAIN_MENU);
        if (menu && menu->enter)
            menu->enter(SCREEN_MAIN_MENU);
    }
    mDone = true;
}
