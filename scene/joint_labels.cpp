#include "scene/joint_labels.h"

static const char* const joint_labels[20] = {
    "NECK",      "CHEST",         "LUMBAR",     "ABS",         "RIGHT PECS",  "RIGHT SHOULDER", "RIGHT ELBOW",
    "LEFT PECS", "LEFT SHOULDER", "LEFT ELBOW", "RIGHT WRIST", "LEFT WRIST",  "RIGHT GLUTE",    "LEFT GLUTE",
    "RIGHT HIP", "LEFT HIP",      "RIGHT KNEE", "LEFT KNEE",   "RIGHT ANKLE", "LEFT ANKLE",
};

const char* joint_screen_name(int joint)
{
    // Compared unsigned so that negative indices fall out too.
    if ((unsigned)joint >= 20u)
        return "XXX";
    return joint_labels[joint];
}

// Joints whose forward motor closes the joint: the abs, glutes, hips and ankles.
static int forward_contracts(int joint)
{
    switch (joint) {
    case 3:
    case 12:
    case 13:
    case 14:
    case 15:
    case 18:
    case 19:
        return 1;
    default:
        return 0;
    }
}

const char* joint_screen_state(int state, int joint)
{
    // States 1 and 2 mirror each other. The chest rotates, the lumbar bends, and contracting
    // joints swap the contract and extend words. Both shoulders lower or raise. For example, state
    // 1 gives "CONTRACTING" on joint 14 and "EXTENDING" on joint 6.
    switch (state) {
    case 1:
        if (joint == 1)
            return "RIGHT ROTATING";
        if (joint == 2)
            return "RIGHT BENDING";
        if (forward_contracts(joint))
            return "CONTRACTING";
        if (joint == 5 || joint == 8)
            return "LOWERING";
        return "EXTENDING";
    case 2:
        if (joint == 1)
            return "LEFT ROTATING";
        if (joint == 2)
            return "LEFT BENDING";
        if (forward_contracts(joint))
            return "EXTENDING";
        if (joint == 5 || joint == 8)
            return "RAISING";
        return "CONTRACTING";
    case 3:
        return "HOLDING";
    case 4:
        return "RELAXING";
    default:
        return "???";
    }
}
