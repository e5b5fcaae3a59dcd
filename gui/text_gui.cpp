/*
 * Adds a text stage to the toolkit's GUI loop: logic() drains the text an SDLInput queued and
 * delivers each piece first to the global text listeners, then, unless one consumed it, to the
 * focused widget and its ancestors. Widget listeners come from widget_text_listeners and are
 * copied before each run, as the global list is, so listeners may change them. Failures print to
 * standard error and throw gcn::Exception.
 */
#include "gui/text_gui.h"

#include <guichan/exception.hpp>
#include <guichan/focushandler.hpp>
#include <guichan/widget.hpp>

#include <cstdio>

#include "gui/sdlinput.h"
#include "gui/text_listeners.h"

namespace {

// Says it on standard error, then raises the toolkit's exception.
[[noreturn]] void throw_gui(const char* message, const char* function, unsigned int line)
{
    fprintf(stderr, "%s\n", message);
    throw gcn::Exception(message, function, "gui", line);
}

}  // namespace

namespace gcn {
TextGui::TextGui() {}

TextGui::~TextGui() {}

void TextGui::logic()
{
    if (!mTop)
        throw_gui("No top widget set", "logic", __LINE__);
    // Text runs after handleKeyInput, so each text event carries the modifier flags that the key
    // events of the same poll left.
    handleModalFocus();
    handleModalMouseInputFocus();
    if (mInput) {
        mInput->_pollInput();
        handleKeyInput();
        handleMouseInput();
        handleTextInput();
    }
    mTop->logic();
}

void TextGui::addGlobalTextListener(TextListener* textListener) { mTextListeners.push_back(textListener); }

void TextGui::removeGlobalTextListener(TextListener* textListener) { mTextListeners.remove(textListener); }

void TextGui::handleTextInput()
{
    // Only our back-end queues typed text.
    SDLInput* input = dynamic_cast<SDLInput*>(mInput);
    // With another back-end no text is ever delivered.
    if (!input)
        return;
    while (!input->isTextQueueEmpty()) {
        TextInput textInput = input->dequeueTextInput();
        TextEvent toGlobal(nullptr, mShiftPressed, mControlPressed, mAltPressed, mMetaPressed, textInput.getType(),
                           textInput.getText(), textInput.getTimeStamp());
        distributeTextEventToGlobalTextListeners(toGlobal);
        // Text that a global listener consumed never reaches the widgets.
        if (toGlobal.isConsumed())
            continue;
        if (!mFocusHandler->getFocused())
            continue;
        // A fresh event, sourced at the innermost focused widget; the global one had no source.
        TextEvent textEvent(getTextEventSource(), mShiftPressed, mControlPressed, mAltPressed, mMetaPressed,
                            textInput.getType(), textInput.getText(), textInput.getTimeStamp());
        // A focused widget that is no longer focusable loses focus, and the text is dropped.
        if (!mFocusHandler->getFocused()->isFocusable())
            mFocusHandler->focusNone();
        else
            distributeTextEvent(textEvent);
    }
}

void TextGui::distributeTextEvent(TextEvent& textEvent)
{
    Widget* widget = textEvent.getSource();
    if (!widget)
        return;
    if (mFocusHandler->getModalFocused() && !widget->isModalFocused())
        return;
    if (mFocusHandler->getModalMouseInputFocused() && !widget->isModalMouseInputFocused())
        return;
    while (widget) {
        // A listener may have deleted the widget (closing its window).
        if (!Widget::widgetExists(widget))
            break;
        // The parent is read before the listeners run, since one of them may delete this widget.
        Widget* parent = widget->getParent();
        // A disabled widget's listeners are skipped, but the walk still goes on to its parent.
        if (widget->isEnabled()) {
            // A copy: a listener may add or remove listeners of this widget.
            TextListenerList listeners = widget_text_listeners(widget);
            for (TextListener* listener : listeners) {
                if (textEvent.getType() != TextEvent::TYPED)
                    throw_gui("Unknown text event type.", "distributeTextEvent", 1006);
                listener->textInput(textEvent);
            }
        }
        widget = parent;
        if (!widget)
            break;
        if (mFocusHandler->getModalFocused() && !widget->isModalFocused())
            break;
        if (mFocusHandler->getModalMouseInputFocused() && !widget->isModalMouseInputFocused())
            break;
    }
}

void TextGui::distributeTextEventToGlobalTextListeners(TextEvent& textEvent)
{
    // A copy: a listener may remove itself.
    std::list<TextListener*> listeners = mTextListeners;
    for (TextListener* listener : listeners) {
        if (textEvent.getType() != TextEvent::TYPED)
            throw_gui("Unknown text event type.", "distributeTextEventToGlobalTextListeners", 1040);
        listener->textInput(textEvent);
        // Consuming stops the remaining global listeners and, back in handleTextInput, the
        // delivery to widgets.
        if (textEvent.isConsumed())
            break;
    }
}

Widget* TextGui::getTextEventSource()
{
    Widget* widget = mFocusHandler->getFocused();
    // Descends while the widget has an internal focus handler with a focused widget: a focused
    // container whose internal handler focuses a field yields the field.
    while (widget && widget->_getInternalFocusHandler() && widget->_getInternalFocusHandler()->getFocused())
        widget = widget->_getInternalFocusHandler()->getFocused();
    return widget;
}
}  // namespace gcn
