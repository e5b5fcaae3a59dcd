/*
 * Draws a button as bare caption text. While hovered or focused it draws the hover caption shifted
 * by a damped sine that advances with each frame's time; otherwise the swing rests at zero.
 */
#include "gui/vk_button.h"

#include <math.h>

#include "gui/gui_hooks.h"
#include "gui/truetypefont.h"

// The swing's amplitude in pixels at rest; it decays as 1/a.
#define WOBBLE_AMPLITUDE 4.0f
// Growth of the swing's angle per millisecond.
#define WOBBLE_RATE 0.05f

VKButton::VKButton() : mFont(nullptr), mHover(false), mWobble(0.0f)
{
    setFocusable(true);
    setFrameSize(0);
}

void VKButton::setFont(TrueTypeFont* font)
{
    mFont = font;
    gcn::Button::setFont(font);
}

void VKButton::setHoverCaption(const std::string& text) { mHoverCaption = text; }

void VKButton::mouseEntered(gcn::MouseEvent& event)
{
    gcn::Button::mouseEntered(event);
    mHover = true;
    mWobble = 0.0f;
    requestFocus();
}

void VKButton::mouseExited(gcn::MouseEvent& event)
{
    gcn::Button::mouseExited(event);
    mHover = false;
}

void VKButton::draw(gcn::Graphics* graphics)
{
    if (!mFont)
        return;
    if (mHover || isFocused()) {
        // x = A·sin(w)/w, with A itself at w = 0 where the quotient has no value; at w = 5 (100
        // ms) x is about 4 × -0.96 / 5 ≈ -0.77.
        const float x = mWobble == 0.0f ? WOBBLE_AMPLITUDE : WOBBLE_AMPLITUDE * sinf(mWobble) / mWobble;
        mFont->drawStringf(graphics, mHoverCaption, x, 0.0f);
        int ms = gui_hooks()->get_frame_delta_ms ? gui_hooks()->get_frame_delta_ms() : 0;
        // Without the hook each frame counts as 1 ms; a stall over 200 ms advances the swing by
        // only 10 radians.
        ms = ms < 1 ? 1 : (ms > 200 ? 200 : ms);
        mWobble += WOBBLE_RATE * (float)ms;
    } else {
        mFont->drawString(graphics, getCaption(), 0, 0);
        mWobble = 0.0f;
    }
}
