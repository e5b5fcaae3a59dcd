#include "gui/vk_radio_button.h"

#include <guichan/graphics.hpp>

#include <cstdlib>

VKRadioButton::VKRadioButton(const std::string& caption, const std::string& group, bool selected)
    : gcn::RadioButton(caption, group, selected)
{}

namespace {

// The row dy of the diamond centred on (c, c) whose pixels lie within `r` steps (along x and y)
// of the centre and no nearer than `inner` steps.
void diamond_row(gcn::Graphics* graphics, int c, int dy, int r, int inner)
{
    const int w = r - abs(dy);
    if (w < 0)
        return;
    const int gap = inner - abs(dy);
    if (gap <= 0) {
        graphics->drawLine(c - w, c + dy, c + w, c + dy);
        return;
    }
    graphics->drawLine(c - w, c + dy, c - gap, c + dy);
    graphics->drawLine(c + gap, c + dy, c + w, c + dy);
}

}  // namespace

void VKRadioButton::drawBox(gcn::Graphics* graphics)
{
    // The diamond takes the toolkit's place and size: h across, its centre at (1 + h / 2, 1 + h / 2)
    // of the button's own area as drawBox sees it.
    const int h = getHeight() % 2 == 0 ? getHeight() - 4 : getHeight() - 3;
    const int c = 1 + h / 2;
    const int r = h / 2 - 1;
    if (r < 2)
        return;
    const int alpha = getBaseColor().a;
    gcn::Color highlight = getBaseColor() + 0x303030;
    highlight.a = alpha;
    gcn::Color shadow = getBaseColor() - 0x303030;
    shadow.a = alpha;
    // The bevel just outside the diamond: shadow along the upper edges, highlight along the lower.
    for (int dy = -r - 1; dy <= r + 1; dy++) {
        const int w = r + 1 - abs(dy);
        graphics->setColor(dy < 0 ? shadow : highlight);
        graphics->drawPoint(c - w, c + dy);
        graphics->drawPoint(c + w, c + dy);
    }

    graphics->setColor(getBackgroundColor());
    // Not chosen: a ring two steps thick, the window showing through the middle.
    const int inner = isSelected() ? 0 : r - 1;
    for (int dy = -r; dy <= r; dy++)
        diamond_row(graphics, c, dy, r, inner);
    if (!isSelected())
        return;
    // The dot is the window's colour too, so it stays small: the dark fill around it is what tells
    // the chosen button from the hollow ring of the others.
    graphics->setColor(getForegroundColor());
    const int dot = r / 3;
    for (int dy = -dot; dy <= dot; dy++)
        diamond_row(graphics, c, dy, dot, 0);
}
