#ifndef GUI_TEXT_GUI_H
#define GUI_TEXT_GUI_H

// The toolkit's GUI with typed text: each logic step also hands the text the
// input back-end queued (gcn::SDLInput) to text listeners, global ones first,
// then those of the focused widget and of each of its enabled parents.
// Main thread only.

#include <guichan/gui.hpp>

#include <list>

#include "gui/text_listener.h"

namespace gcn {
class TextGui : public Gui {
public:
    TextGui();
    ~TextGui() override;

    /// Modal focus, modal mouse focus, poll, keys, mouse, text, then the top widget's logic.
    /// Throws "No top widget set" without a top widget.
    void logic() override;
    /// Appends `textListener` to the global text listeners.
    virtual void addGlobalTextListener(TextListener* textListener);
    /// Removes every occurrence of `textListener` from the global text listeners.
    virtual void removeGlobalTextListener(TextListener* textListener);

protected:
    /// Empties the input's text queue (when the input is a gcn::SDLInput) into text events.
    virtual void handleTextInput();
    /// Runs the text listeners of the event's source and of each enabled parent up to the modal
    /// boundary; consuming does not stop it. A type other than 0 throws "Unknown text event type.".
    virtual void distributeTextEvent(TextEvent& textEvent);
    /// Runs the global text listeners until one consumes the event; a type other than 0 throws.
    virtual void distributeTextEventToGlobalTextListeners(TextEvent& textEvent);
    /// The focused widget, or the widget focused inside it through its internal focus handlers.
    virtual Widget* getTextEventSource();

    std::list<TextListener*> mTextListeners;
};
}  // namespace gcn

#endif
