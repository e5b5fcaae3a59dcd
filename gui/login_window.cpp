#include "gui/login_window.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "gui/edit_field.h"
#include "gui/gui_manager.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "net/web_login.h"
#include "script/browser.h"
#include "script/console_ops.h"
#include "net/game_state.h"
#include "base/options.h"
#include "simulation/world.h"

#define LOST_PASSWORD_PATH "/login.php?do=lostpw"

const char* login_reminder_url()
{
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

static void style_box(gcn::CheckBox* b)
{
    b->setBackgroundColor(gcn::Color(24, 24, 24, 255));
    b->setForegroundColor(gcn::Color(255, 255, 255, 255));
    b->adjustSize();
}

static gcn::Label* make_label(const char* text, gcn::Font* font)
{
    gcn::Label* l = new gcn::Label(text);
    l->setFont(font);
    l->adjustSize();
    return l;
}

static gcn::Button* make_button(const char* caption, gcn::Font* font, gcn::ActionListener* listener)
{
    gcn::Button* b = new gcn::Button(caption);
    b->setActionEventId(caption);
    b->setFont(font);
    b->setBaseColor(gcn::Color(0, 0, 0, 50));
    b->adjustSize();
    b->addActionListener(listener);
    return b;
}

static std::string cut(const std::string& text)
{
    return text.size() > ACCOUNT_TEXT_MAX ? text.substr(0, ACCOUNT_TEXT_MAX) : text;
}

Login::Login(gcn::Container* top) : mTop(top), mOpen(false), mDone(false)
{
    mRememberedUser[0] = '\0';
    mFont2 = new TrueTypeFont(2);
    mFont2->setColor(255, 255, 255, 255);
    mFont1 = new TrueTypeFont(1);
    mFont1->setColor(255, 255, 255, 255);
    mPasswordFont = new TrueTypeFont(1);
    mPasswordFont->setColor(255, 255, 255, 255);
    mPasswordFont->setPasswordMode(true);

    mUserCaption = make_label("USERNAME:", mFont2);
    mPasswordCaption = make_label("PASSWORD:", mFont2);
    mReminderCaption = make_label("Forgot your password?", mFont1);
    mRegisterCaption = make_label("Don't have an account?", mFont1);
    mStatus = make_label("", mFont1);
    mCancel = make_button("cancel", mFont2, this);
    mLogin = make_button("login", mFont2, this);
    mLogin->setWidth(mCancel->getWidth());
    mRemind = make_button("remind me", mFont1, this);
    mRemind->setActionEventId("remindme");
    mRegister = make_button("register", mFont1, this);
    mUser = new gcn::EditField("");
    style_field(mUser, mFont1, 280);
    mPassword = new gcn::EditField("");
    style_field(mPassword, mPasswordFont, 210);
    mRemember = new gcn::CheckBox("Remember me", true);
    mRemember->setFont(mFont1);
    style_box(mRemember);
    mShow = new gcn::CheckBox("Show", false);
    mShow->setFont(mFont1);
    style_box(mShow);
    mShow->setActionEventId("show");
    mShow->addActionListener(this);

    mFrame = new gcn::Container();
    mFrame->setSize(ACCOUNT_FRAME_WIDTH, ACCOUNT_FRAME_HEIGHT);
    mFrame->setBaseColor(gcn::Color(255, 255, 255, 0));
    mFrame->setOpaque(true);
    const int mid = ACCOUNT_FRAME_WIDTH / 2;
    mFrame->add(mUserCaption, mid - mUserCaption->getWidth() / 2, 160);
    mFrame->add(mUser, 40, 190);
    mFrame->add(mRegisterCaption, 40, 222);
    mFrame->add(mRegister, 255, 218);
    mFrame->add(mPasswordCaption, mid - mPasswordCaption->getWidth() / 2, 250);
    mFrame->add(mPassword, 40, 280);
    mFrame->add(mShow, 255, 280);
    mFrame->add(mReminderCaption, 40, 312);
    mFrame->add(mRemind, 238, 308);
    mFrame->add(mRemember, 40, 333);
    mFrame->add(mStatus, 40, 355);
    mFrame->add(mCancel, 80, 370);
    mFrame->add(mLogin, 220, 370);
}

Login::~Login()
{
    gcn::Widget* widgets[] = {mUserCaption, mPasswordCaption, mReminderCaption, mRegisterCaption, mStatus,
                              mCancel, mLogin, mRemind, mRegister, mUser, mPassword, mRemember, mShow};
    for (gcn::Widget* w : widgets)
        delete w;
    delete mFrame;
    delete mFont2;
    delete mFont1;
    delete mPasswordFont;
}

bool Login::password_shown() const
{
    return mPassword->getFont() != mPasswordFont;
}

void Login::open()
{
    if (mOpen)
        return;
    const int w = option_value(OPT_WIDTH);
    const int h = option_value(OPT_HEIGHT);
    mTop->add(mFrame, w / 2 - ACCOUNT_FRAME_WIDTH / 2, h / 2 - ACCOUNT_FRAME_HEIGHT / 2);
    mUser->requestFocus();
    mOpen = true;
    mDone = false;
    char user[LOGIN_FIELD_SIZE];
    char password[LOGIN_FIELD_SIZE];
    if (load_login_info(user, password) == 0) {
        // Only the digest is remembered: the password field stays empty and stands for it.
        mUser->setText(user);
        mPassword->setText(password);
        snprintf(mRememberedUser, sizeof mRememberedUser, "%s", user);
    }
}

void Login::close()
{
    if (!mOpen)
        return;
    mTop->remove(mFrame);
    mOpen = false;
    mDone = false;
}

bool Login::is_open() const
{
    return mOpen;
}

void Login::keyPressed(gcn::KeyEvent& event)
{
    (void)event;
}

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
        mPassword->setFont(mShow->isSelected() ? mFont1 : mPasswordFont);
}

void Login::submit()
{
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
        console_login((user + " " + password).c_str());
    } else {
        // A remembered login left as it was: its digest stands for the password nobody typed.
        const bool remembered = password.empty() && mRememberedUser[0] && user == mRememberedUser &&
                                get_login_digest()[0];
        const int result = remembered ? web_login_digest(user.c_str(), get_login_digest(), WEB_LOGIN_CONNECT_SECONDS)
                                      : web_login(user.c_str(), password.c_str(), WEB_LOGIN_CONNECT_SECONDS);
        if (result != 0) {
            mStatus->setCaption(get_login_reply());
            mStatus->adjustSize();
            return;
        }
        mStatus->setCaption("");
    }
    set_login_user(user.c_str());
    set_login_password(password.c_str());
    if (mRemember->isSelected())
        store_login_info(user.c_str(), password.c_str(), 1);
    set_logged_in();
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
