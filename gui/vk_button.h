#ifndef GUI_VK_BUTTON_H
#define GUI_VK_BUTTON_H

// The game's button: no frame or face, only its caption in a TrueTypeFont.
// While the pointer is over it or it has the focus it shows its hover caption
// swinging left and right with a decaying amplitude.

#include <guichan/widgets/button.hpp>
#include <string>

class TrueTypeFont;

class VKButton : public gcn::Button {
public:
    VKButton();
    /// The font both captions are drawn with (not owned).
    void setFont(TrueTypeFont* font);
    /// The caption shown while hovered or focused.
    void setHoverCaption(const std::string& text);
    void draw(gcn::Graphics* graphics) override;
    void mouseEntered(gcn::MouseEvent& event) override;
    void mouseExited(gcn::MouseEvent& event) override;

private:
    TrueTypeFont* mFont;
    bool mHover;
    std::string mHoverCaption;
    float mWobble;
};

#endif
