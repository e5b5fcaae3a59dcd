/*
 * Builds and frees what the login and register windows share: one container and three white
 * TrueType faces. One of those faces draws asterisks, and a password field is switched between it
 * and the plain face. Visibility is later read back by comparing the field's font pointer against
 * the password face.
 */
#include "gui/account_frame.h"

#include "base/options.h"
#include "gui/truetypefont.h"

static TrueTypeFont* white_font(int face)
{
    TrueTypeFont* f = new TrueTypeFont(face);
    f->setColor(255, 255, 255, 255);
    return f;
}

void account_frame_create(AccountFrame* a)
{
    a->font2 = white_font(2);
    a->font1 = white_font(1);
    a->password_font = white_font(1);
    a->password_font->setPasswordMode(true);
    a->frame = new gcn::Container();
    a->frame->setSize(ACCOUNT_FRAME_WIDTH, ACCOUNT_FRAME_HEIGHT);
    a->frame->setBaseColor(gcn::Color(255, 255, 255, 0));
    a->frame->setOpaque(true);
}

void account_frame_free(AccountFrame* a)
{
    // The frame is deleted before the faces, and every pointer is nulled so a second free does
    // nothing.
    delete a->frame;
    delete a->font2;
    delete a->font1;
    delete a->password_font;
    a->frame = nullptr;
    a->font2 = a->font1 = a->password_font = nullptr;
}

// Example with an 800 x 600 window: (400 - 175, 300 - 225) = (225, 75).
void account_frame_origin(int* x, int* y)
{
    *x = option_value(OPT_WIDTH) / 2 - ACCOUNT_FRAME_WIDTH / 2;
    *y = option_value(OPT_HEIGHT) / 2 - ACCOUNT_FRAME_HEIGHT / 2;
}

void account_show_password(AccountFrame* a, gcn::TextField* field, bool shown)
{
    field->setFont(shown ? a->font1 : a->password_font);
}

bool account_password_shown(const AccountFrame* a, const gcn::TextField* field)
{
    // Any font other than the password face, a foreign one included, counts as shown.
    return field->getFont() != a->password_font;
}
