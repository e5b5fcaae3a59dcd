#ifndef GUI_VK_RADIO_BUTTON_H
#define GUI_VK_RADIO_BUTTON_H

// The game's radio button: the toolkit's, with a diamond a player reads at a
// glance. Chosen, the diamond is filled with the background colour and carries
// a large dot in the foreground colour; not chosen, only a ring of the
// background colour shows, with the window's own body inside. The windows give
// their buttons a dark background, and the toolkit's filled dark diamond with a
// light inner one made the chosen button look like the empty ones.

#include <guichan/widgets/radiobutton.hpp>
#include <string>

class VKRadioButton : public gcn::RadioButton {
public:
    VKRadioButton(const std::string& caption, const std::string& group, bool selected);

protected:
    void drawBox(gcn::Graphics* graphics) override;
};

#endif
