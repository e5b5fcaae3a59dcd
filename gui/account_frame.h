#ifndef GUI_ACCOUNT_FRAME_H
#define GUI_ACCOUNT_FRAME_H

// What the login and register windows share: a see-through frame centred on
// the screen, the two faces their captions and fields use, and a password
// field drawn as asterisks until "Show" is ticked.

#include <guichan/widgets/container.hpp>
#include <guichan/widgets/textfield.hpp>

class TrueTypeFont;

// The frame of the login and register windows.
#define ACCOUNT_FRAME_WIDTH 350
#define ACCOUNT_FRAME_HEIGHT 450

struct AccountFrame {
    gcn::Container* frame;
    // Captions and the two big buttons.
    TrueTypeFont* font2;
    // Fields and small print.
    TrueTypeFont* font1;
    // font1 drawing every character as an asterisk.
    TrueTypeFont* password_font;
};

/// Makes the frame (empty, closed) and the faces, all drawing white; the windows add their widgets.
void account_frame_create(AccountFrame* a);
/// Frees the frame and the faces; the widgets added to the frame are the window's to free first.
void account_frame_free(AccountFrame* a);
/// Where the frame stands while shown: centred on the window size of the options.
void account_frame_origin(int* x, int* y);
/// Draws `field` in plain text when `shown`, else as asterisks.
void account_show_password(AccountFrame* a, gcn::TextField* field, bool shown);
/// True while `field` is drawn in plain text.
bool account_password_shown(const AccountFrame* a, const gcn::TextField* field);

#endif
