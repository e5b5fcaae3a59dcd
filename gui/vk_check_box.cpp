#include "gui/vk_check_box.h"

#include <guichan/graphics.hpp>

VKCheckBox::VKCheckBox(const std::string& caption, bool selected) : gcn::CheckBox(caption, selected) {}

void VKCheckBox::drawBox(gcn::Graphics* graphics)
{
    // The box's bevel as the toolkit draws it: its inside is the pixels 2 .. h - 1.
    const int h = getHeight() - 2;
    const int alpha = getBaseColor().a;
    gcn::Color highlight = getBaseColor() + 0x303030;
    highlight.a = alpha;
    gcn::Color shadow = getBaseColor() - 0x303030;
    shadow.a = alpha;
    graphics->setColor(shadow);
    graphics->drawLine(1, 1, h, 1);
    graphics->drawLine(1, 1, 1, h);
    graphics->setColor(highlight);
    graphics->drawLine(h, 1, h, h);
    graphics->drawLine(1, h, h - 1, h);
    if (h < 4)
        return;

    graphics->setColor(getBackgroundColor());
    if (!isSelected()) {
        graphics->drawLine(2, 2, h - 1, 2);
        graphics->drawLine(2, h - 1, h - 1, h - 1);
        graphics->drawLine(2, 3, 2, h - 2);
        graphics->drawLine(h - 1, 3, h - 1, h - 2);
        return;
    }
    graphics->fillRectangle(gcn::Rectangle(2, 2, h - 2, h - 2));
    if (h < 8)
        return;
    // Three strokes a pixel apart make the tick three pixels thick; the short arm starts at the
    // middle of the left side, the long one ends near the top right corner.
    graphics->setColor(getForegroundColor());
    const int ax = 4, ay = h / 2;
    const int bx = h / 2, by = h - 4;
    const int cx = h - 4, cy = 4;
    for (int d = -1; d <= 1; d++) {
        graphics->drawLine(ax, ay + d, bx, by + d);
        graphics->drawLine(bx, by + d, cx, cy + d);
    }
}
