#ifndef GUI_VK_CHECK_BOX_H
#define GUI_VK_CHECK_BOX_H

// The game's check box: the toolkit's, with a box a player reads at a glance.
// Ticked, the box is filled with the background colour and carries a bold tick
// in the foreground colour; unticked, only a ring of the background colour
// shows, with the window's own body inside. The windows give their boxes a
// dark background, and the toolkit's filled dark square with a hairline tick
// looked the same ticked or not.

#include <guichan/widgets/checkbox.hpp>
#include <string>

class VKCheckBox : public gcn::CheckBox {
public:
    VKCheckBox(const std::string& caption, bool selected);

protected:
    void drawBox(gcn::Graphics* graphics) override;
};

#endif
