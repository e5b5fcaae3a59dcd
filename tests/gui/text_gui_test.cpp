// Typed text through the GUI: SDL events built here go into the SDL 2 input
// back-end, one GUI logic step turns them into key and text events, and the
// project's text field and box edit their text from them.

#include "gui/text_gui.h"

#include <gtest/gtest.h>
#include <guichan/actionlistener.hpp>
#include <guichan/exception.hpp>
#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>
#include <guichan/widgets/container.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "gui/edit_box.h"
#include "gui/edit_field.h"
#include "gui/sdlinput.h"
#include "gui/text_listeners.h"

namespace {

// Runs typed text and keys through the GUI's SDL input and into the edit widgets. Tests push
// `SDL_Event`s into `gcn::SDLInput`, and one `logic` step on the GUI turns them into key and text
// events. Text events go to the focused widget's text listeners, then through its enabled parents
// and the global listeners, bounded by modal focus. `Recorder`s write into a shared `Seen` log, so
// tests can check who got each event, in what order, and whether it was already consumed. Other
// tests call `EditField` and `EditBox` handlers directly and check text, caret in bytes,
// consumption, and how the listener registry tracks widgets.
SDL_Event key_event(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE)
{
    SDL_Event e;
    // Zeroing first leaves every field the test does not set at 0, including the modifiers of
    // events that pass none.
    memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event text_event(const char* text)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the buffer. The last byte stays 0 from the memset, so an
    // overlong text is cut and still terminated.
    strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

// Writes down who saw each text event, and whether it was already consumed.
struct Seen {
    std::string who;
    std::string text;
    bool consumed_before;
};

struct Recorder : gcn::TextListener {
    // `c` = true makes this recorder consume each event after logging it, so later listeners see
    // it as consumed.
    Recorder(const char* n, std::vector<Seen>* l, bool c = false) : name(n), log(l), consume(c) {}
    void textInput(gcn::TextEvent& e) override
    {
        // Logs whether the event was already consumed before this listener, not after.
        log->push_back({name, e.getText(), e.isConsumed()});
        if (consume)
            e.consume();
    }
    std::string name;
    std::vector<Seen>* log;
    bool consume;
};

struct Actions : gcn::ActionListener {
    // Counts action events, such as the one Enter fires on an edit field.
    void action(const gcn::ActionEvent&) override { count++; }
    int count = 0;
};

// The GUI's protected text path, reachable for the tests.
struct OpenGui : gcn::TextGui {
    using gcn::TextGui::distributeTextEvent;
    using gcn::TextGui::distributeTextEventToGlobalTextListeners;
};

// top (400 x 300) > outer > inner > field, with the field focused.
class TextGuiTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The field sits at 10 + 10 + 5 = 25 on both axes in window coordinates.
        top.setDimension(gcn::Rectangle(0, 0, 400, 300));
        outer.setDimension(gcn::Rectangle(10, 10, 300, 200));
        inner.setDimension(gcn::Rectangle(10, 10, 250, 150));
        field.setDimension(gcn::Rectangle(5, 5, 200, 20));
        top.add(&outer);
        outer.add(&inner);
        inner.add(&field);
        gui.setTop(&top);
        gui.setInput(&input);
        // The focused field is the source of the text events that `logic` builds.
        field.requestFocus();
    }

    void TearDown() override
    {
        // The GUI is declared first, so it is destroyed last. Detaching here keeps it from holding
        // pointers to the input and containers destroyed before it.
        gui.setTop(nullptr);
        gui.setInput(nullptr);
    }

    // Pushes the events and runs one logic step.
    void step(std::initializer_list<SDL_Event> events)
    {
        // The events are queued, and nothing happens until the single `logic` call handles them
        // all.
        for (const SDL_Event& e : events)
            input.pushInput(e);
        gui.logic();
    }

    OpenGui gui;
    gcn::SDLInput input;
    gcn::Container top, outer, inner;
    gcn::EditField field;
};

TEST_F(TextGuiTest, TypedLetterInsertsItsBytesOnce)
{
    // Two bytes of UTF-8 go in as one text event, and the caret counts bytes: 2.
    step({text_event("\xc3\xa9")});
    EXPECT_EQ("\xc3\xa9", field.getText());
    EXPECT_EQ(2u, field.getCaretPosition());
    // A letter key as a keyboard sends it: down, text, up. One letter, not two.
    step({key_event(SDL_KEYDOWN, SDLK_a), text_event("a"), key_event(SDL_KEYUP, SDLK_a)});
    EXPECT_EQ("\xc3\xa9"
              "a",
              field.getText());
    EXPECT_EQ(3u, field.getCaretPosition());
}

TEST_F(TextGuiTest, KeyDownAloneInsertsNothing)
{
    // No key down inserts text, whether a letter, space or digit; only a text event does.
    step({key_event(SDL_KEYDOWN, SDLK_a), key_event(SDL_KEYDOWN, SDLK_SPACE), key_event(SDL_KEYDOWN, SDLK_1)});
    EXPECT_EQ("", field.getText());
    EXPECT_EQ(0u, field.getCaretPosition());
}

TEST_F(TextGuiTest, TextGoesInAfterTheKeysOfTheSameStep)
{
    field.setText("ac");
    field.setCaretPosition(2);
    // Text is queued before LEFT, yet LEFT runs first: the caret moves from 2 to 1, then "b" goes
    // in at 1, giving "abc" with the caret at 2.
    step({text_event("b"), key_event(SDL_KEYDOWN, SDLK_LEFT)});
    EXPECT_EQ("abc", field.getText());
    EXPECT_EQ(2u, field.getCaretPosition());
}

TEST_F(TextGuiTest, KeyPadFourMovesLeftOnlyWithNumLock)
{
    field.setText("xy");
    field.setCaretPosition(2);
    // With Num Lock on, keypad 4 moves the caret from 2 to 1.
    step({key_event(SDL_KEYDOWN, SDLK_KP_4, KMOD_NUM)});
    EXPECT_EQ(1u, field.getCaretPosition());
    // Without Num Lock the same key neither moves the caret nor inserts a digit.
    step({key_event(SDL_KEYDOWN, SDLK_KP_4)});
    EXPECT_EQ(1u, field.getCaretPosition());
    EXPECT_EQ("xy", field.getText());
}

TEST_F(TextGuiTest, EventReachesTheFieldAndEveryEnabledParent)
{
    std::vector<Seen> log;
    Recorder on_field("field", &log, true), on_inner("inner", &log), on_outer("outer", &log), on_top("top", &log);
    widget_add_text_listener(&field, &on_field);
    widget_add_text_listener(&inner, &on_inner);
    widget_add_text_listener(&outer, &on_outer);
    widget_add_text_listener(&top, &on_top);
    step({text_event("q")});
    // The field still took the text: it registers its own listener, which runs along with the
    // recorder that consumed the event.
    EXPECT_EQ("q", field.getText());
    ASSERT_EQ(4u, log.size());
    const char* order[] = {"field", "inner", "outer", "top"};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(order[i], log[i].who);
        EXPECT_EQ("q", log[i].text);
        // The field's recorder consumed it; the walk went on regardless.
        EXPECT_EQ(i > 0, log[i].consumed_before);
    }

    // A disabled parent is skipped, its parents are not.
    log.clear();
    outer.setEnabled(false);
    // Built by hand with type 0, so the walk can run again without a logic step after `outer` is
    // disabled.
    gcn::TextEvent ev(&field, false, false, false, false, 0, "r", 0);
    gui.distributeTextEvent(ev);
    // Three entries: the field, inner and top. Outer was skipped.
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ("inner", log[1].who);
    EXPECT_EQ("top", log[2].who);
    // Removes every listener, so the registry holds no pointer to these stack recorders once the
    // test ends.
    widget_remove_text_listener(&field, &on_field);
    widget_remove_text_listener(&inner, &on_inner);
    widget_remove_text_listener(&outer, &on_outer);
    widget_remove_text_listener(&top, &on_top);
}

TEST_F(TextGuiTest, ConsumingGlobalListenerStopsTheRest)
{
    std::vector<Seen> log;
    Recorder first("first", &log), eater("eater", &log, true), last("last", &log), on_field("field", &log);
    widget_add_text_listener(&field, &on_field);
    gui.addGlobalTextListener(&first);
    // A global listener that does not consume lets the event go on to the focused field.
    step({text_event("1")});
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ("first", log[0].who);
    EXPECT_EQ("field", log[1].who);
    EXPECT_EQ("1", field.getText());

    log.clear();
    gui.addGlobalTextListener(&eater);
    gui.addGlobalTextListener(&last);
    step({text_event("2")});
    // The eater consumed it, so neither last nor the field's listeners saw "2", and the text stays
    // "1".
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ("first", log[0].who);
    EXPECT_EQ("eater", log[1].who);
    EXPECT_EQ("1", field.getText());

    // Remove drops every occurrence.
    log.clear();
    gui.addGlobalTextListener(&eater);
    // The eater is now registered twice, and one remove drops both. The log shows first, last,
    // field, and "3" reaches the text.
    gui.removeGlobalTextListener(&eater);
    step({text_event("3")});
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ("last", log[1].who);
    EXPECT_EQ("13", field.getText());
    // Globals are removed before the recorders go out of scope.
    gui.removeGlobalTextListener(&first);
    gui.removeGlobalTextListener(&last);
    widget_remove_text_listener(&field, &on_field);
}

TEST_F(TextGuiTest, ModalFocusBoundsTheWalk)
{
    std::vector<Seen> log;
    Recorder on_inner("inner", &log), on_outer("outer", &log), on_top("top", &log);
    widget_add_text_listener(&inner, &on_inner);
    widget_add_text_listener(&outer, &on_outer);
    widget_add_text_listener(&top, &on_top);
    // Only a focusable widget can take modal focus.
    inner.setFocusable(true);
    inner.requestModalFocus();
    // Focus moves back to the field inside the modal container, so the text still has a focused
    // source.
    field.requestFocus();
    step({text_event("m")});
    EXPECT_EQ("m", field.getText());
    // The walk stops at the modal widget: inner sees it, outer and top do not.
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("inner", log[0].who);
    // A source outside the modal widget gets nothing.
    log.clear();
    gcn::TextEvent ev(&outer, false, false, false, false, 0, "n", 0);
    gui.distributeTextEvent(ev);
    EXPECT_TRUE(log.empty());
    // Frees modal focus, so it does not outlast the test.
    inner.releaseModalFocus();
    widget_remove_text_listener(&inner, &on_inner);
    widget_remove_text_listener(&outer, &on_outer);
    widget_remove_text_listener(&top, &on_top);
}

// Deletes a widget from inside a text listener, as closing a window does.
struct Deleter : gcn::TextListener {
    void textInput(gcn::TextEvent&) override
    {
        // Clears `victim` after deleting, so the test can check that the listener ran.
        delete victim;
        victim = nullptr;
    }
    gcn::Widget* victim = nullptr;
};

TEST_F(TextGuiTest, WalkStopsAtADeletedWidget)
{
    std::vector<Seen> log;
    Recorder on_top("top", &log);
    widget_add_text_listener(&top, &on_top);
    // A container is put between inner and the field, so the deleted widget lies on the walk's
    // path up to top.
    gcn::Container* middle = new gcn::Container();
    inner.remove(&field);
    middle->add(&field);
    inner.add(middle);
    field.requestFocus();
    Deleter deleter;
    deleter.victim = middle;
    widget_add_text_listener(&field, &deleter);
    step({text_event("d")});
    EXPECT_EQ(nullptr, deleter.victim);
    // Top's recorder never ran: the walk stopped when its path lost a widget.
    EXPECT_TRUE(log.empty());
    widget_remove_text_listener(&top, &on_top);
}

TEST_F(TextGuiTest, UnfocusableFocusIsDropped)
{
    // The field keeps focus but cannot hold it. The step drops that focus, and the text goes
    // nowhere.
    field.setFocusable(false);
    step({text_event("z")});
    EXPECT_EQ("", field.getText());
    EXPECT_FALSE(field.isFocused());
}

TEST_F(TextGuiTest, OtherEventTypesThrow)
{
    std::vector<Seen> log;
    Recorder global("global", &log);
    gui.addGlobalTextListener(&global);
    struct Row {
        const char* function;
        int line;
        bool global;
    } rows[] = {{"distributeTextEvent", 1006, false}, {"distributeTextEventToGlobalTextListeners", 1040, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.function);
        // Type 1 is a type neither function handles, so both must throw.
        gcn::TextEvent ev(&field, false, false, false, false, 1, "t", 0);
        testing::internal::CaptureStderr();
        try {
            if (r.global)
                gui.distributeTextEventToGlobalTextListeners(ev);
            else
                gui.distributeTextEvent(ev);
            ADD_FAILURE() << "no exception";
        } catch (const gcn::Exception& e) {
            // Both functions report the same message. The exception also names the function and
            // file, and gives a source position checked against each row.
            EXPECT_EQ("Unknown text event type.", e.getMessage());
            EXPECT_EQ(r.function, e.getFunction());
            EXPECT_EQ("gui", e.getFilename());
            EXPECT_EQ(r.line, (int)e.getLine());
        }
        // The same message, with a newline, also goes to stderr.
        EXPECT_EQ("Unknown text event type.\n", testing::internal::GetCapturedStderr());
    }
    // Neither the global recorder nor the field got anything from the events that threw.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ("", field.getText());
    gui.removeGlobalTextListener(&global);
}

TEST_F(TextGuiTest, LogicWithoutTopWidgetThrows)
{
    OpenGui bare;
    testing::internal::CaptureStderr();
    EXPECT_THROW(bare.logic(), gcn::Exception);
    // The captured output is thrown away, so the test's output stays quiet.
    testing::internal::GetCapturedStderr();
}

TEST(TextListeners, EntryGoesWithItsWidget)
{
    int before = text_listener_widget_count();
    std::vector<Seen> log;
    Recorder r("r", &log);
    gcn::Container* c = new gcn::Container();
    widget_add_text_listener(c, &r);
    // Adding the same listener twice makes one widget entry with two listeners.
    widget_add_text_listener(c, &r);
    EXPECT_EQ(before + 1, text_listener_widget_count());
    EXPECT_EQ(2u, widget_text_listeners(c).size());
    // One remove drops both copies, from 2 to 0.
    widget_remove_text_listener(c, &r);
    EXPECT_EQ(0u, widget_text_listeners(c).size());
    // Deleting the widget also drops its entry from the registry, even though it had no listeners
    // left.
    delete c;
    EXPECT_EQ(before, text_listener_widget_count());
    // Fields register themselves, and leave with themselves.
    gcn::EditField* f = new gcn::EditField("x");
    // An `EditField` adds itself as a listener when built, and its entry goes when it is deleted.
    ASSERT_EQ(1u, widget_text_listeners(f).size());
    EXPECT_EQ((gcn::TextListener*)f, widget_text_listeners(f).front());
    delete f;
    EXPECT_EQ(before, text_listener_widget_count());
}

TEST(EditField, Keys)
{
    struct Row {
        const char* name;
        int key;
        const char* text;
        unsigned caret;
        const char* want_text;
        unsigned want_caret;
        bool consumed;
        int actions;
    } rows[] = {
        {"left", gcn::Key::LEFT, "abc", 2, "abc", 1, true, 0},
        {"left at 0", gcn::Key::LEFT, "abc", 0, "abc", 0, true, 0},
        {"right", gcn::Key::RIGHT, "abc", 1, "abc", 2, true, 0},
        {"right at end", gcn::Key::RIGHT, "abc", 3, "abc", 3, true, 0},
        {"delete", gcn::Key::DELETE, "abc", 1, "ac", 1, true, 0},
        {"delete at end", gcn::Key::DELETE, "abc", 3, "abc", 3, true, 0},
        {"backspace", gcn::Key::BACKSPACE, "abc", 1, "bc", 0, true, 0},
        {"backspace at 0", gcn::Key::BACKSPACE, "abc", 0, "abc", 0, true, 0},
        {"enter", gcn::Key::ENTER, "abc", 1, "abc", 1, true, 1},
        {"home", gcn::Key::HOME, "abc", 2, "abc", 0, true, 0},
        {"end", gcn::Key::END, "abc", 0, "abc", 3, true, 0},
        {"tab", gcn::Key::TAB, "abc", 1, "abc", 1, false, 0},
        {"letter", 'x', "abc", 1, "abc", 1, true, 0},
        {"space", gcn::Key::SPACE, "abc", 1, "abc", 1, true, 0},
        {"escape", gcn::Key::ESCAPE, "abc", 1, "abc", 1, true, 0},
        {"up", gcn::Key::UP, "abc", 1, "abc", 1, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        gcn::EditField f(r.text);
        Actions actions;
        f.addActionListener(&actions);
        f.setCaretPosition(r.caret);
        gcn::KeyEvent ev(&f, false, false, false, false, gcn::KeyEvent::PRESSED, false, gcn::Key(r.key));
        // Calls the handler directly, so no GUI or focus is involved.
        f.keyPressed(ev);
        EXPECT_EQ(r.want_text, f.getText());
        EXPECT_EQ(r.want_caret, f.getCaretPosition());
        EXPECT_EQ(r.consumed, ev.isConsumed());
        EXPECT_EQ(r.actions, actions.count);
    }
}

TEST(EditField, TextGoesInAtTheCaretUnconsumed)
{
    struct Row {
        const char* text;
        unsigned caret;
        const char* typed;
        const char* want;
        unsigned want_caret;
    } rows[] = {
        {"", 0, "\xc3\xa9", "\xc3\xa9", 2},
        {"ac", 1, "b", "abc", 2},
        {"ab", 2, "\xe2\x82\xac", "ab\xe2\x82\xac", 5},
        {"ab", 0, "", "ab", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        gcn::EditField f(r.text);
        f.setCaretPosition(r.caret);
        gcn::TextEvent ev(&f, false, false, false, false, 0, r.typed, 0);
        f.textInput(ev);
        EXPECT_EQ(r.want, f.getText());
        EXPECT_EQ(r.want_caret, f.getCaretPosition());
        // The field inserts the text but does not consume the event, so the parents' listeners
        // still get it.
        EXPECT_FALSE(ev.isConsumed());
    }
}

TEST(EditBox, TextOnlyWhenEditable)
{
    struct Row {
        bool editable;
        const char* typed;
        const char* want;
        int want_column;
    } rows[] = {
        {true, "\xc3\xa9",
         "first\nse\xc3\xa9"
         "cond",
         4},
        {true, "", "first\nsecond", 2},
        {false, "xyz", "first\nsecond", 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.editable);
        gcn::EditBox box("first\nsecond");
        box.setEditable(r.editable);
        box.setCaretRowColumn(1, 2);
        int width = box.getWidth();
        gcn::TextEvent ev(&box, false, false, false, false, 0, r.typed, 0);
        box.textInput(ev);
        EXPECT_EQ(r.want, box.getText());
        EXPECT_EQ(1u, box.getCaretRow());
        EXPECT_EQ(r.want_column, (int)box.getCaretColumn());
        // The box consumes every text event, even when it is not editable or the text is empty.
        EXPECT_TRUE(ev.isConsumed());
        // The box fits its longest row.
        EXPECT_GE(box.getWidth(), width);
    }
}

TEST(EditBox, PrintableKeysInsertNothing)
{
    gcn::EditBox box("ab");
    box.setCaretRowColumn(0, 1);
    // A letter, space and key value 200 are all consumed, and none of them inserts anything.
    for (int key : {(int)'x', (int)gcn::Key::SPACE, 200}) {
        SCOPED_TRACE(key);
        gcn::KeyEvent ev(&box, false, false, false, false, gcn::KeyEvent::PRESSED, false, gcn::Key(key));
        box.keyPressed(ev);
        EXPECT_TRUE(ev.isConsumed());
        EXPECT_EQ("ab", box.getText());
    }
    // Keys without text still edit: enter breaks the row, backspace joins it again.
    gcn::KeyEvent enter(&box, false, false, false, false, gcn::KeyEvent::PRESSED, false, gcn::Key(gcn::Key::ENTER));
    // With the caret at column 1 of "ab", Enter splits the row into "a" and "b".
    box.keyPressed(enter);
    EXPECT_EQ("a\nb", box.getText());
    gcn::KeyEvent back(&box, false, false, false, false, gcn::KeyEvent::PRESSED, false, gcn::Key(gcn::Key::BACKSPACE));
    // The caret is now at the start of the second row, so backspace joins the rows back into "ab".
    box.keyPressed(back);
    EXPECT_EQ("ab", box.getText());
}

}  // namespace
