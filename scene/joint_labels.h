#ifndef SCENE_JOINT_LABELS_H
#define SCENE_JOINT_LABELS_H

// The words the HUD shows for a joint and its motor state; scripts read the
// same words.

/// On-screen name of joint 0..19 ("NECK" .. "LEFT ANKLE"); "XXX" for any other index. Constant text.
const char* joint_screen_name(int joint);
/// On-screen label of motor state 1..4 on joint 0..19 ("CONTRACTING", "HOLDING" ...); "???" for any
/// other state. Constant text.
const char* joint_screen_state(int state, int joint);

#endif
