#include "gui/register_window.h"

#include <string.h>

#include <string>

#include "gui/edit_field.h"
#include "gui/login_window.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "net/web_login.h"
#include "net/game_state.h"
#include "base/options.h"

// The first lesson: where a new account starts.

int email_refused(const char* email)
{
    if (!email || !email[0])
        return 0;
    const char* at = strchr(email, '@');
    const char* dot = strchr(email, '.');
    const int a = at ? (int)(at - email) : -1;
    const int d = dot ? (int)(dot - email) : -1;
    return (d == 0 && a == 1) || d == -1 || a == -1 || a == 0 || d == a + 1;
}

static gcn::Label* make_label(const char* text, gcn::Font* font)
{
    gcn::Label* l = new gcn::Label(text);
    l->setFont(font);
    l->adjustSize();
    return l;
}

static gcn::TextField* make_field(gcn::Font* font)
{
    gcn::TextField* f = new gcn::EditField("");
    f->setFont(font);
    f->adjustSize();
    f->setWidth(120);
    f->setBackgroundColor(gcn::Color(24, 24, 24, 255));
    f->setForegroundColor(gcn::Color(255, 255, 255, 255));
    return f;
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

Register::Register(gcn::Container* top) : mTop(top), mOpen(false), mDone(false)
{
    mFont2 = new TrueTypeFont(2);
    mFont2->setColor(255, 255, 255, 255);
    mFont1 = new TrueTypeFont(1);
    mFont1->setColor(255, 255, 255, 255);
    mPasswordFont = new TrueTypeFont(1);
    mPasswordFont->setColor(255, 255, 255, 255);
    mPasswordFont->setPasswordMode(true);

    mTitle = make_label("Register", mFont2);
    mUserCaption = make_label("Username", mFont1);
    mPasswordCaption = make_label("Password", mFont1);
    mEmailCaption = make_label("Email (optional)", mFont1);
    mStatus = new gcn::TextBox("");
    mStatus->setFont(mFont1);
    mStatus->setBackgroundColor(gcn::Color(0, 0, 0, 0));
    mStatus->setSize(10, 50);
    mStatus->setEditable(false);
    mStatus->setEnabled(false);
    mCancel = make_button("cancel", mFont2, this);
    mCreate = make_button("create", mFont2, this);
    mUser = make_field(mFont1);
    mPassword = make_field(mPasswordFont);
    mEmail = make_field(mFont1);
    mShow = new gcn::CheckBox("Show", false);
    mShow->setFont(mFont1);
    mShow->setBackgroundColor(gcn::Color(24, 24, 24, 255));
    mShow->setForegroundColor(gcn::Color(255, 255, 255, 255));
    mShow->adjustSize();
    mShow->setActionEventId("show");
    mShow->addActionListener(this);

    mFrame = new gcn::Container();
    mFrame->setSize(ACCOUNT_FRAME_WIDTH, ACCOUNT_FRAME_HEIGHT);
    mFrame->setBaseColor(gcn::Color(255, 255, 255, 0));
    mFrame->setOpaque(true);
    mFrame->add(mTitle, ACCOUNT_FRAME_WIDTH / 2 - mTitle->getWidth() / 2, 210);
    mFrame->add(mUserCaption, 40, 250);
    mFrame->add(mUser, 210, 250);
    mFrame->add(mPasswordCaption, 40, 280);
    mFrame->add(mPassword, 210, 280);
    // Between the caption and the field: the password is masked until the player asks to see it.
    mFrame->add(mShow, 205 - mShow->getWidth(), 280);
    mFrame->add(mEmailCaption, 40, 310);
    mFrame->add(mEmail, 210, 310);
    mFrame->add(mStatus, 40, 340);
    mFrame->add(mCancel, 80, 370);
    mFrame->add(mCreate, 220, 370);
}

Register::~Register()
{
    gcn::Widget* widgets[] = {mTitle, mUserCaption, mPasswordCaption, mEmailCaption, mStatus, mCancel,
                              mCreate,  mUser,        mPassword,        mEmail,        mShow};
    for (gcn::Widget* w : widgets)
        delete w;
    delete mFrame;
    delete mFont2;
    delete mFont1;
    delete mPasswordFont;
}

bool Register::password_shown() const
{
    return mPassword->getFont() != mPasswordFont;
}

void Register::open()
{
    if (mOpen)
        return;
    const int w = option_value(OPT_WIDTH);
    const int h = option_value(OPT_HEIGHT);
    mTop->add(mFrame, w / 2 - ACCOUNT_FRAME_WIDTH / 2, h / 2 - ACCOUNT_FRAME_HEIGHT / 2);
    mUser->requestFocus();
    mOpen = true;
    mDone = false;
}

void Register::close()
{
    if (!mOpen)
        return;
    mTop->remove(mFrame);
    mOpen = false;
    mDone = false;
}

bool Register::is_open() const
{
    return mOpen;
}

void Register::keyPressed(gcn::KeyEvent& event)
{
    (void)event;
}

void Register::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "cancel")
        leave_register_screen();
    else if (id == "create")
        submit();
    else if (id == "show")
        mPassword->setFont(mShow->isSelected() ? mFont1 : mPasswordFont);
}

void Register::submit()
{
    if (mDone)
        return;
    const std::string user = mUser->getText();
    const std::string password = mPassword->getText();
    const std::string email = mEmail->getText();
    if (email_refused(email.c_str())) {
        mStatus->setText("Please enter a valid email address");
        return;
    }
    if (register_account(user.c_str(), password.c_str(), password.c_str(), email.c_str(), ACCOUNT_CONNECT_SECONDS) !=
        0) {
        mStatus->setText(account_message_line(REGISTER_WRAP));
        return;
    }
    set_login_user(user.c_str());
    set_login_password(password.c_str());
    store_login_info(user.c_str(), password.c_str(), 1);
    set_logged_in();
    close();
    set_screen(SCREEN_FIRST_LESSON);
    mDone = true;
}
