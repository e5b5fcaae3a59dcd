/*
 * Checks the screen texts for joints and joint states against tables of expected strings. Each row
 * is traced with its inputs, so a failing row names the joint or the state and joint it came from.
 */
#include "scene/joint_labels.h"

#include <gtest/gtest.h>

namespace {

TEST(JointLabels, Names)
{
    struct Row {
        int joint;
        const char* label;
    } rows[] = {{0, "NECK"},        {4, "RIGHT PECS"}, {7, "LEFT PECS"}, {18, "RIGHT ANKLE"},
                {19, "LEFT ANKLE"}, {20, "XXX"},       {-1, "XXX"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.joint);
        // Joints outside the named range, such as 20 and -1, are expected to give the same "XXX"
        // placeholder.
        EXPECT_STREQ(row.label, joint_screen_name(row.joint));
    }
}

TEST(JointLabels, States)
{
    struct Row {
        int state, joint;
        const char* label;
    } rows[] = {
        {1, 1, "RIGHT ROTATING"},
        {2, 1, "LEFT ROTATING"},
        {1, 2, "RIGHT BENDING"},
        {2, 2, "LEFT BENDING"},
        {1, 3, "CONTRACTING"},
        {2, 3, "EXTENDING"},
        {1, 19, "CONTRACTING"},
        {2, 12, "EXTENDING"},
        {1, 5, "LOWERING"},
        {2, 5, "RAISING"},
        {2, 8, "RAISING"},
        {1, 0, "EXTENDING"},
        {2, 6, "CONTRACTING"},
        {3, 9, "HOLDING"},
        {4, 0, "RELAXING"},
        {0, 3, "???"},
        {5, 3, "???"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.state << " " << row.joint);
        EXPECT_STREQ(row.label, joint_screen_state(row.state, row.joint));
    }
}

}  // namespace
