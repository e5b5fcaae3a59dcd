/*
 * Restyles the toolkit's scroll area. The content constructor sets a 12-pixel bar, 10-pixel button
 * steps and opacity, and both constructors call apply_look for the colours. The toolkit's draw
 * hooks then land here: both arrow buttons go through draw_flat_button, the vertical track draws
 * nothing, the vertical marker is a plain fill in mMarkerColor, and the horizontal bar is drawn in
 * shades of mAccentColor. setMarkerColor changes the marker colour for every later draw.
 */
#include "gui/vk_scroll_area.h"

#include <guichan/graphics.hpp>
#include <guichan/rectangle.hpp>

// Scroll-bar width and the pixels one press of a bar button scrolls.
#define SCROLL_BAR_WIDTH 12
#define SCROLL_BUTTON_AMOUNT 10

// Only the colours are set here; bar width, button steps and opacity stay as the toolkit's own
// constructor left them.
VKScrollArea::VKScrollArea() { apply_look(); }

VKScrollArea::VKScrollArea(gcn::Widget* content) : gcn::ScrollArea(content, SHOW_AUTO, SHOW_AUTO)
{
    setScrollbarWidth(SCROLL_BAR_WIDTH);
    setUpButtonScrollAmount(SCROLL_BUTTON_AMOUNT);
    setDownButtonScrollAmount(SCROLL_BUTTON_AMOUNT);
    setLeftButtonScrollAmount(SCROLL_BUTTON_AMOUNT);
    setRightButtonScrollAmount(SCROLL_BUTTON_AMOUNT);
    setOpaque(true);
    apply_look();
}

void VKScrollArea::apply_look()
{
    setBackgroundColor(gcn::Color(255, 255, 255, 100));
    setForegroundColor(gcn::Color(0, 0, 0, 0));
    setBaseColor(gcn::Color(0, 0, 0, 191));
    mAccentColor = gcn::Color(255, 255, 0, 255);
    mMarkerColor = gcn::Color(0, 0, 0, 255);
}

void VKScrollArea::setMarkerColor(int red, int green, int blue, int alpha)
{
    mMarkerColor = gcn::Color(red, green, blue, alpha);
}

// The toolkit's colour arithmetic clamps each component; the alpha is set apart.
static gcn::Color darker(const gcn::Color& c, int amount, int alpha)
{
    gcn::Color d = c - gcn::Color(amount, amount, amount);
    d.a = alpha;
    return d;
}

// The rectangle and pressed state both come from the toolkit's members, so one body serves both
// arrows.
void VKScrollArea::draw_flat_button(gcn::Graphics* graphics, bool up)
{
    const gcn::Rectangle dim = up ? getUpButtonDimension() : getDownButtonDimension();
    const bool pressed = up ? mUpButtonPressed : mDownButtonPressed;
    // From here on, drawing is relative to the button's corner and clipped to it; the matching pop
    // at the end must always be reached.
    graphics->pushClipArea(dim);
    const gcn::Color base = getBaseColor();
    graphics->setColor(pressed ? darker(base, 48, base.a) : base);
    graphics->fillRectangle(gcn::Rectangle(0, 0, dim.width, dim.height));

    graphics->setColor(getForegroundColor());
    const int offset = pressed ? 1 : 0;
    // The arrow is w / 2 rows, and row i spans w - i to w + i. For a 12-pixel button w is 6: the
    // up rows sit at y 5, 6, 7 with half-widths 0, 1, 2, so the point is at the top; the down rows
    // sit at y 7, 6, 5, so the point is at the bottom. When pressed, offset moves the arrow a
    // pixel right and down.
    const int w = dim.height / 2;
    if (up) {
        const int h = w / 2 + 2;
        for (int i = 0; i < w / 2; i++)
            graphics->drawLine(w - i + offset, i + h + offset, w + i + offset, i + h + offset);
    } else {
        const int h = w + 1;
        for (int i = 0; i < w / 2; i++)
            graphics->drawLine(w - i + offset, -i + h + offset, w + i + offset, -i + h + offset);
    }
    graphics->popClipArea();
}

void VKScrollArea::drawUpButton(gcn::Graphics* graphics) { draw_flat_button(graphics, true); }

void VKScrollArea::drawDownButton(gcn::Graphics* graphics) { draw_flat_button(graphics, false); }

void VKScrollArea::drawVBar(gcn::Graphics* graphics)
{
    // No track: the content shows through beside the marker.
    (void)graphics;
}

void VKScrollArea::drawVMarker(gcn::Graphics* graphics)
{
    const gcn::Rectangle dim = getVerticalMarkerDimension();
    graphics->pushClipArea(dim);
    graphics->setColor(mMarkerColor);
    // Starting at (1, 1) leaves a one-pixel gap on the top and left, while width - 1 and height -
    // 1 still reach the right and bottom edges.
    graphics->fillRectangle(gcn::Rectangle(1, 1, dim.width - 1, dim.height - 1));
    graphics->popClipArea();
}

void VKScrollArea::drawHBar(gcn::Graphics* graphics)
{
    const gcn::Rectangle dim = getHorizontalBarDimension();
    graphics->pushClipArea(dim);
    const int alpha = getBaseColor().a;
    // The body is darkened by 16 and its top line by 48, both at the base colour's alpha rather
    // than the accent's.
    graphics->setColor(darker(mAccentColor, 16, alpha));
    graphics->fillRectangle(gcn::Rectangle(0, 0, dim.width, dim.height));
    graphics->setColor(darker(mAccentColor, 48, alpha));
    graphics->drawLine(0, 0, dim.width, 0);
    graphics->popClipArea();
}
