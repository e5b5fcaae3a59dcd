#ifndef GUI_CREDITS_H
#define GUI_CREDITS_H

// The credits: five text boxes rolling up the screen from below its bottom
// edge; once the last has left the top the credits go back to the menus.

#include <guichan/widgets/container.hpp>
#include <guichan/widgets/textbox.hpp>
#include <guichan/widgets/window.hpp>

#include "gui/gui_window.h"

class TrueTypeFont;

#define CREDITS_BOXES 5
// Pixels the boxes rise per GUI frame.
#define CREDITS_STEP 1.5
// Where box 0 starts, below the window's bottom edge.
#define CREDITS_START_BELOW 190

class Credits : public GuiWindow {
public:
    explicit Credits(gcn::Container* top);
    /// Starts the roll from below the bottom edge; nothing when open.
    void open() override;
    /// Removes the boxes; nothing when closed.
    void close() override;
    /// One GUI frame of the roll; goes back twice through the screens once the last box is gone.
    void scroll();
    /// The y of box 0 (the credits page draws its picture above it).
    double scroll_y() const;
    /// Box `i`, or nullptr out of range.
    gcn::TextBox* box(int i);

private:
    void set_texts();
    TrueTypeFont* mFonts[4];
    gcn::TextBox* mBoxes[CREDITS_BOXES];
    double mScrollY;
};

#endif
