#include "gui/text_listeners.h"

#include <guichan/deathlistener.hpp>
#include <guichan/event.hpp>
#include <guichan/widget.hpp>

#include <map>

namespace {

struct Registry;

// Drops a widget's entry as the widget dies.
class EntryReaper : public gcn::DeathListener {
public:
    explicit EntryReaper(Registry* r) : registry(r) {}
    void death(const gcn::Event& event) override;

private:
    Registry* registry;
};

struct Registry {
    std::map<const gcn::Widget*, TextListenerList> entries;
    EntryReaper reaper{this};
};

// Allocated on first use and never freed: widgets deleted during static
// destruction still tell it they die.
Registry* registry;

Registry* get_registry()
{
    if (!registry)
        registry = new Registry();
    return registry;
}

void EntryReaper::death(const gcn::Event& event) { registry->entries.erase(event.getSource()); }

}  // namespace

void widget_add_text_listener(gcn::Widget* widget, gcn::TextListener* listener)
{
    if (!widget || !listener)
        return;
    Registry* r = get_registry();
    auto found = r->entries.find(widget);
    if (found == r->entries.end()) {
        found = r->entries.emplace(widget, TextListenerList()).first;
        // One death listener per entry: the entry stays, even emptied, until the widget dies.
        widget->addDeathListener(&r->reaper);
    }
    found->second.push_back(listener);
}

void widget_remove_text_listener(gcn::Widget* widget, gcn::TextListener* listener)
{
    Registry* r = get_registry();
    auto found = r->entries.find(widget);
    if (found != r->entries.end())
        found->second.remove(listener);
}

const TextListenerList& widget_text_listeners(const gcn::Widget* widget)
{
    static const TextListenerList none;
    Registry* r = get_registry();
    auto found = r->entries.find(widget);
    return found == r->entries.end() ? none : found->second;
}

int text_listener_widget_count() { return (int)get_registry()->entries.size(); }
