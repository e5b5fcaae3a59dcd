/*
 * Builds, sizes and fills the Console page's single text box. The box must be built before it is
 * fitted or shown. console_page_show_warnings changes the box only while the mod module reports
 * pending warnings; it then sets the text, refits the box and marks the warnings shown.
 */
#include "modmaker/mod_console_page.h"

#include <guichan/widgets/container.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <guichan/widgets/textbox.hpp>

#include "simulation/mod.h"

// The Console page keeps this far inside the second area's height.
#define CONSOLE_MARGIN 100

void console_page_build(ConsolePage* c, gcn::Container* page, gcn::FocusListener* editor)
{
    c->box = new gcn::TextBox();
    c->box->setId("console");
    c->box->setBaseColor(gcn::Color(255, 255, 255, 100));
    c->box->addFocusListener(editor);
    page->add(c->box, 0, 5);
}

void console_page_free(ConsolePage* c)
{
    delete c->box;
    c->box = nullptr;
}

void console_page_fit(ConsolePage* c, const gcn::TabbedArea* area)
{
    // With an area 400 high and a margin of 100, the box is 300 high, whatever its text.
    c->box->setSize(area->getWidth(), area->getHeight() - CONSOLE_MARGIN);
}

void console_page_show_warnings(ConsolePage* c, const gcn::TabbedArea* area)
{
    if (!mod_warnings_pending())
        return;
    c->box->setText(mod_warnings_text());
    console_page_fit(c, area);
    // Cleared only after the text is in the box, so a call with nothing pending never drops
    // warnings.
    mod_warnings_clear_pending();
}
