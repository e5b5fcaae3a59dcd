#include "gui/widget_make.h"

#include "gui/vk_check_box.h"
#include "gui/vk_scroll_area.h"

// Room kept on each side of a window title.
static const int TITLE_MARGIN = 6;

gcn::Label* make_label(const char* text, gcn::Font* font)
{
    gcn::Label* l = new gcn::Label(text);
    if (font)
        l->setFont(font);
    l->adjustSize();
    return l;
}

gcn::Button* make_button(const char* caption, const char* id, gcn::Font* font, const gcn::Color& base,
                         gcn::ActionListener* listener)
{
    gcn::Button* b = new gcn::Button(caption);
    if (font)
        b->setFont(font);
    b->adjustSize();
    b->setBaseColor(base);
    b->setActionEventId(id);
    b->addActionListener(listener);
    return b;
}

gcn::CheckBox* make_check_box(const char* caption, bool selected, gcn::Font* font)
{
    gcn::CheckBox* b = new VKCheckBox(caption, selected);
    b->setFont(font);
    b->setBackgroundColor(gcn::Color(24, 24, 24, 255));
    b->setForegroundColor(gcn::Color(255, 255, 255, 255));
    b->adjustSize();
    return b;
}

VKScrollArea* make_list_scroll(gcn::Widget* content, int width, int height)
{
    VKScrollArea* s = new VKScrollArea(content);
    s->setHorizontalScrollPolicy(gcn::ScrollArea::SHOW_NEVER);
    s->setVerticalScrollPolicy(gcn::ScrollArea::SHOW_ALWAYS);
    s->setSize(width, height);
    s->setFrameSize(1);
    return s;
}

void fit_window_title(gcn::Window* w)
{
    // The toolkit's resizeToContent sizes a window to its children only; a title in a big face
    // can be wider than a small window's controls and would be cut at both edges.
    const int need = w->getFont()->getWidth(w->getCaption()) + 2 * (int)w->getPadding() + 2 * TITLE_MARGIN;
    if (w->getWidth() < need)
        w->setWidth(need);
}
