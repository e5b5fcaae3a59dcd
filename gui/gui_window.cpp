/*
 * Gives each window its open flag and the single root widget it adds to and removes from the top
 * container. It also frees the widgets and faces the window asked to own.
 */
#include "gui/gui_window.h"

#include <guichan/font.hpp>
#include <guichan/widgets/container.hpp>

GuiWindow::GuiWindow(gcn::Container* top) : mTop(top), mOpen(false), mShown(nullptr) {}

GuiWindow::~GuiWindow()
{
    // Newest first; a child and its container may go in either order, each leaves the other
    // consistent.
    for (size_t i = mOwned.size(); i-- > 0;)
        delete mOwned[i];
    for (size_t i = mFonts.size(); i-- > 0;)
        delete mFonts[i];
}

// Remembers the root widget, so hide can remove exactly what was added.
bool GuiWindow::show(gcn::Widget* root, int x, int y)
{
    if (mOpen)
        return false;
    mTop->add(root, x, y);
    mShown = root;
    mOpen = true;
    return true;
}

bool GuiWindow::hide()
{
    if (!mOpen)
        return false;
    // Guards a root that was null when show added it.
    if (mShown)
        mTop->remove(mShown);
    mShown = nullptr;
    mOpen = false;
    return true;
}

// Null widgets are dropped, so own(nullptr) only passes the null through.
void GuiWindow::keep(gcn::Widget* w)
{
    if (w)
        mOwned.push_back(w);
}

void GuiWindow::keep_font(gcn::Font* font)
{
    if (font)
        mFonts.push_back(font);
}
