/*
 * Runs the credits roll: five text boxes built once, added to the top container by open, raised a
 * step per scroll call and removed by close. Box 0 holds the maker line, boxes 1 and 3 the same
 * credits text in white and in black, and boxes 2 and 4 a single space as spacers. scroll counts
 * down from the height open sets, and two screens are left once the last spacer has passed the top
 * edge.
 */
#include "gui/credits.h"

#include "base/options.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"

// Box 3 repeats box 1 in black one pixel higher: a shadow under the white text.
static const char* const credits_text = "Vorlanik\n"
                                        "\n"
                                        "Programming, physics and interface\n"
                                        "the Vorlanik developers\n"
                                        "\n"
                                        "Fonts\n"
                                        "the DejaVu fonts project\n"
                                        "\n"
                                        "Music\n"
                                        "three short tunes by the Vorlanik developers\n"
                                        "put your own .ogg tracks in custom/<your name>\n"
                                        "\n"
                                        "Thanks to every player and modder";

// One line in face 0 that fits the narrowest window (800 pixels).
static const char* const maker_text = "The Vorlanik developers";

Credits::Credits(gcn::Container* top) : GuiWindow(top), mScrollY(0.0)
{
    // Font slot i uses face faces[i]; only slot 3 is white, the others black.
    static const int faces[4] = {1, 2, 0, 2};
    for (int i = 0; i < 4; i++) {
        mFonts[i] = own_font(new TrueTypeFont(faces[i]));
        if (i == 3)
            mFonts[i]->setColor(255, 255, 255, 255);
        else
            mFonts[i]->setColor(0, 0, 0, 255);
    }
    for (int i = 0; i < CREDITS_BOXES; i++) {
        gcn::TextBox* b = own(new gcn::TextBox());
        b->setEditable(false);
        b->setOpaque(false);
        b->setEnabled(false);
        b->setFocusable(false);
        mBoxes[i] = b;
    }
    // Fonts by box: face 0, white face 2, face 1, black face 2, face 1.
    mBoxes[0]->setFont(mFonts[2]);
    mBoxes[1]->setFont(mFonts[3]);
    mBoxes[2]->setFont(mFonts[0]);
    mBoxes[3]->setFont(mFonts[1]);
    mBoxes[4]->setFont(mFonts[0]);
    set_texts();
}

void Credits::set_texts()
{
    mBoxes[0]->setText(maker_text);
    mBoxes[1]->setText(credits_text);
    mBoxes[2]->setText(" ");
    mBoxes[3]->setText(credits_text);
    mBoxes[4]->setText(" ");
}

void Credits::open()
{
    if (mOpen)
        return;
    mOpen = true;
    const int w = option_value(OPT_WIDTH);
    // With a 600-pixel-high window box 0 starts at y 790, about 530 frames of 1.5 pixels before it
    // reaches the top.
    mScrollY = option_value(OPT_HEIGHT) + CREDITS_START_BELOW;
    for (int i = 0; i < CREDITS_BOXES; i++)
        mTop->add(mBoxes[i], w / 2, (int)mScrollY + 50 * i);
}

void Credits::close()
{
    if (!mOpen)
        return;
    for (int i = 0; i < CREDITS_BOXES; i++)
        mTop->remove(mBoxes[i]);
    mOpen = false;
}

double Credits::scroll_y() const { return mScrollY; }

gcn::TextBox* Credits::box(int i)
{
    if (i < 0 || i >= CREDITS_BOXES)
        return nullptr;
    return mBoxes[i];
}

void Credits::scroll()
{
    const int w = option_value(OPT_WIDTH);
    mScrollY -= CREDITS_STEP;
    // Truncation drops the half pixels: 788.5 places box 0 at 788.
    int y = (int)mScrollY;
    for (int i = 0; i < 4; i++) {
        mBoxes[i]->setPosition(w / 2 - mBoxes[i]->getWidth() / 2, y);
        // Each box sits 10 pixels under the one above, measured after that box has been placed.
        y = mBoxes[i]->getY() + mBoxes[i]->getHeight() + 10;
    }
    // Box 4 follows box 3's stacked slot, which box 3 then leaves, so the roll ends with box 3's
    // height of empty space above the last spacer.
    mBoxes[4]->setPosition(w / 2 - mBoxes[4]->getWidth() / 2, y);
    mBoxes[3]->setPosition(w / 2 - mBoxes[3]->getWidth() / 2, mBoxes[1]->getY() - 1);
    // Both back steps run in the frame the last spacer's bottom passes 9 pixels above the top
    // edge.
    if (mBoxes[4]->getY() + mBoxes[4]->getHeight() < -9) {
        screen_back();
        screen_back();
    }
}
