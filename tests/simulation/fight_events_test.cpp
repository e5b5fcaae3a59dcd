#include "simulation/fight_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/fight_hooks.h"

namespace {

// What a receiver saw: kind, first argument and first text of each event.
struct Seen {
    int kind;
    int arg;
    std::string text;
};

std::vector<Seen> seen;
void (*also)(const FightEvent* ev);

void record(const FightEvent* ev)
{
    seen.push_back(Seen{ev->kind, ev->arg[0], fight_event_text(ev, 0)});
    if (also)
        also(ev);
}

class FightEventsTest : public testing::Test {
protected:
    void SetUp() override
    {
        seen.clear();
        also = nullptr;
        FightHooks h{};
        h.apply_event = &record;
        set_fight_hooks(&h);
    }
    void TearDown() override
    {
        also = nullptr;
        set_fight_hooks(nullptr);
    }
};

int push_text(int kind, int arg, const std::string& text)
{
    FightEvent ev = fight_event_make(kind);
    ev.arg[0] = arg;
    const char* texts[3] = {text.c_str(), nullptr, nullptr};
    return fight_event_push(&ev, texts);
}

// Inside a held stretch the events wait until the stretch hands them out, except the kinds that
// change the world: those take every event before them along, oldest first.
TEST_F(FightEventsTest, EventsAreHandedOutInTheOrderTheyHappened)
{
    fight_events_hold();
    EXPECT_EQ(0, fight_event_push_args(FIGHT_EVENT_GRIP_SOUND, 1));
    EXPECT_EQ(0, push_text(FIGHT_EVENT_CHAT_MESSAGE, 4, "first"));
    EXPECT_EQ(0, fight_event_push_args(FIGHT_EVENT_REPLAY_CACHE_STORE_FRAME, 12));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(3, fight_events_pending());
    // The frame's sounds read and clear what the next phase would change: they go at once.
    EXPECT_EQ(0, fight_event_push_args(FIGHT_EVENT_FRAME_SOUNDS, 0));
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ(0, fight_events_pending());
    EXPECT_EQ(0, push_text(FIGHT_EVENT_SHOW_MESSAGE, 5, "second"));
    EXPECT_EQ(0, fight_event_push_args(FIGHT_EVENT_TRIGGER_SOUND, 3));
    EXPECT_EQ(4u, seen.size());
    fight_events_release();
    const Seen expected[] = {{FIGHT_EVENT_GRIP_SOUND, 1, ""},
                             {FIGHT_EVENT_CHAT_MESSAGE, 4, "first"},
                             {FIGHT_EVENT_REPLAY_CACHE_STORE_FRAME, 12, ""},
                             {FIGHT_EVENT_FRAME_SOUNDS, 0, ""},
                             {FIGHT_EVENT_SHOW_MESSAGE, 5, "second"},
                             {FIGHT_EVENT_TRIGGER_SOUND, 3, ""}};
    ASSERT_EQ(sizeof expected / sizeof expected[0], seen.size());
    for (size_t i = 0; i < seen.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].kind, seen[i].kind);
        EXPECT_EQ(expected[i].arg, seen[i].arg);
        EXPECT_EQ(expected[i].text, seen[i].text);
    }
}

// Outside a held stretch (a mod loaded from a menu, a cached frame put back) each event goes at
// once, as the call it stands for did.
TEST_F(FightEventsTest, AnEventOutsideAStepGoesAtOnce)
{
    fight_event_push_args(FIGHT_EVENT_HUD_RESET);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(FIGHT_EVENT_HUD_RESET, seen[0].kind);
    EXPECT_EQ(0, fight_events_pending());
}

// A step that fills the record past its capacity, and past its text store, loses nothing: the
// full record is handed out early, in order, and the rest follows.
TEST_F(FightEventsTest, NothingIsLostAtCapacity)
{
    const int dropped = fight_events_dropped();
    const int n = FIGHT_EVENTS_CAPACITY * 2 + 7;
    // Long enough that the texts fill their store long before the events fill theirs.
    const std::string line(200, 'x');
    fight_events_hold();
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        if (i % 2)
            ASSERT_EQ(0, push_text(FIGHT_EVENT_CHAT_MESSAGE, i, line + std::to_string(i)));
        else
            ASSERT_EQ(0, fight_event_push_args(FIGHT_EVENT_BLOOD_DROP_ADD, i));
    }
    fight_events_release();
    EXPECT_EQ(dropped, fight_events_dropped());
    ASSERT_EQ((size_t)n, seen.size());
    for (int i = 0; i < n; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i, seen[i].arg);
        EXPECT_EQ(i % 2 ? line + std::to_string(i) : std::string(), seen[i].text);
    }
}

// A receiver that makes the fight go on (the next replay loaded, a new fight started) fills the
// record while it is handed out: those events follow, each handed out once.
TEST_F(FightEventsTest, EventsOfAReceiverFollowInOrder)
{
    also = [](const FightEvent* ev) {
        if (ev->kind != FIGHT_EVENT_NEXT_REPLAY)
            return;
        fight_events_hold();
        fight_event_push_args(FIGHT_EVENT_REPLAY_CACHE_CLEAR, 100);
        fight_event_push_args(FIGHT_EVENT_SET_CACHE_PLAYBACK, 101);
        fight_event_push_args(FIGHT_EVENT_TRAILS_RESET, 102);
        fight_events_release();
    };
    fight_events_hold();
    fight_event_push_args(FIGHT_EVENT_SHOUT_SOUND, 1);
    fight_event_push_args(FIGHT_EVENT_NEXT_REPLAY, 2);
    fight_event_push_args(FIGHT_EVENT_GRIP_SOUND, 3);
    fight_events_release();
    const int kinds[] = {FIGHT_EVENT_SHOUT_SOUND,        FIGHT_EVENT_NEXT_REPLAY,  FIGHT_EVENT_REPLAY_CACHE_CLEAR,
                         FIGHT_EVENT_SET_CACHE_PLAYBACK, FIGHT_EVENT_TRAILS_RESET, FIGHT_EVENT_GRIP_SOUND};
    const int args[] = {1, 2, 100, 101, 102, 3};
    ASSERT_EQ(6u, seen.size());
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kinds[i], seen[i].kind);
        EXPECT_EQ(args[i], seen[i].arg);
    }
    EXPECT_EQ(0, fight_events_pending());
}

// The one loss: a receiver that overfills the record while it is handed out. Its surplus is
// counted, and what was kept still goes out in order.
TEST_F(FightEventsTest, OverfillWhileHandedOutIsCounted)
{
    also = [](const FightEvent* ev) {
        if (ev->kind != FIGHT_EVENT_NEXT_REPLAY)
            return;
        for (int i = 0; i < FIGHT_EVENTS_CAPACITY; i++)
            fight_event_push_args(FIGHT_EVENT_GRIP_SOUND, i);
    };
    const int dropped = fight_events_dropped();
    fight_event_push_args(FIGHT_EVENT_NEXT_REPLAY, -1);
    // The receiver's event sits in slot 0, so one of its pushes has no room.
    EXPECT_EQ(dropped + 1, fight_events_dropped());
    ASSERT_EQ((size_t)FIGHT_EVENTS_CAPACITY, seen.size());
    for (int i = 1; i < FIGHT_EVENTS_CAPACITY; i++)
        EXPECT_EQ(i - 1, seen[i].arg);
    EXPECT_EQ(0, fight_events_pending());
}

// Without a receiver the record is discarded, as a null hook did nothing.
TEST_F(FightEventsTest, WithoutAReceiverTheRecordIsDiscarded)
{
    set_fight_hooks(nullptr);
    fight_events_hold();
    fight_event_push_args(FIGHT_EVENT_GRIP_SOUND, 0);
    EXPECT_EQ(1, fight_events_pending());
    fight_events_release();
    EXPECT_EQ(0, fight_events_pending());
    EXPECT_EQ(1, fight_event_push_args(FIGHT_EVENT_KINDS));
    EXPECT_EQ(1, fight_event_push_args(FIGHT_EVENT_NONE));
}

}  // namespace
