#include "gui/widget_make.h"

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
    gcn::CheckBox* b = new gcn::CheckBox(caption, selected);
    b->setFont(font);
    b->setBackgroundColor(gcn::Color(24, 24, 24, 255));
    b->setForegroundColor(gcn::Color(255, 255, 255, 255));
    b->adjustSize();
    return b;
}
