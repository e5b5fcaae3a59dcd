#ifndef TESTS_SUPPORT_CLASSIC_WORLD_FIXTURE_H
#define TESTS_SUPPORT_CLASSIC_WORLD_FIXTURE_H

// Test fixtures on the built-in world. Kept apart from classic_world.h and
// contact_scene.h, which the benchmarks include without GoogleTest.

#include <gtest/gtest.h>

#include "simulation/collide.h"
#include "simulation/fight_hooks.h"
#include "simulation/physics.h"
#include "tests/support/classic_world.h"
#include "tests/support/contact_scene.h"

namespace vk_test_support {

// No world built, every global at its start-up value, `def` the built-in world,
// no fight hooks; the same again after each test. A derived fixture calls
// SetUp and TearDown of this one first and then adds its own.
class ClassicWorldTest : public testing::Test {
protected:
    static void SetUpTestSuite() { install_ode_message_handlers(); }
    void SetUp() override
    {
        destroy_world();
        reset_world_globals();
        classic_world_def(&def);
    }
    void TearDown() override
    {
        destroy_world();
        reset_world_globals();
        set_fight_hooks(nullptr);
    }
    WorldDef def;
};

// ClassicWorldTest with each player record on its own copy of the template
// (`tables`) and no contact records.
class ContactWorldTest : public ClassicWorldTest {
protected:
    void SetUp() override
    {
        ClassicWorldTest::SetUp();
        contact_world_def(&def, &tables);
        clear_contact_records();
    }
    void TearDown() override
    {
        ClassicWorldTest::TearDown();
        clear_contact_records();
    }
    ContactTables tables;
};

}  // namespace vk_test_support

#endif
