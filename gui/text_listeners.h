#ifndef GUI_TEXT_LISTENERS_H
#define GUI_TEXT_LISTENERS_H

// The text listeners of each widget. The toolkit's widgets have no room for
// them, so they live here, keyed by widget; a widget's entry goes when the
// widget is deleted. Main thread only.

#include <list>

namespace gcn {
class TextListener;
class Widget;
}  // namespace gcn

typedef std::list<gcn::TextListener*> TextListenerList;

/// Appends `listener` to `widget`'s text listeners (twice if added twice); nulls are ignored.
void widget_add_text_listener(gcn::Widget* widget, gcn::TextListener* listener);
/// Removes every occurrence of `listener` from `widget`'s text listeners.
void widget_remove_text_listener(gcn::Widget* widget, gcn::TextListener* listener);
/// `widget`'s text listeners in the order added; an empty list for a widget without any.
/// Valid until the next change: callers that run listeners take a copy.
const TextListenerList& widget_text_listeners(const gcn::Widget* widget);
/// The number of widgets holding an entry (for tests).
int text_listener_widget_count();

#endif
