#ifndef SIMULATION_RECORDED_FRAMES_H
#define SIMULATION_RECORDED_FRAMES_H

#include <cstdint>

#include "simulation/limits.h"

// Change flags of a recorded frame, per fighter.
#define FRAME_FLAG_QAT 0x1
#define FRAME_FLAG_LINVEL 0x2
#define FRAME_FLAG_ANGVEL 0x4
#define FRAME_FLAG_POS 0x8
#define FRAME_FLAG_BODY_STATE 0xF   // all four body-state groups
#define FRAME_FLAG_CRUSH 0x10       // a joint dismembered
#define FRAME_FLAG_MOTOR_VEL 0x40   // restore hinge velocities from a kept frame
#define FRAME_FLAG_MOTOR_FMAX 0x80  // restore hinge force limits from a kept frame
#define FRAME_FLAG_FRACT 0x100      // a joint fractured
#define FRAME_FLAG_EMOTE 0x200
#define FRAME_FLAG_BODY_EVENT 0x1000  // a body event with value 1

// Moving environment objects whose states a frame keeps.
#define FRAME_ENV_OBJS 16

// One frame of a fight: the moves made in it and the state before its step.
// Two fighter slots.
struct RecordedFrame {
    int32_t frame;  // match frame
    double quat[2][NUM_BODIES][4];
    double pos[2][NUM_BODIES][3];
    double angvel[2][NUM_BODIES][3];
    double linvel[2][NUM_BODIES][3];
    double motor_fmax[2][NUM_JOINTS];
    double motor_vel[2][NUM_JOINTS];
    int32_t joint_state[2][NUM_JOINTS];  // joint-state requests, 0 none
    int32_t joint_break[2][NUM_JOINTS];  // 1 dismembered, 2 fractured, 0 none
    int32_t body_event[2][NUM_BODIES];
    float injury[2];
    float score[2];
    int32_t changes[2];  // 0: the fighter has no move lines in a replay
    int32_t flags[2];    // FRAME_FLAG_* bits
    int32_t grip_r[2];   // grip requests: 0 none, 1 close, 2 open
    int32_t grip_l[2];
    char emote[2][76];
    double env_pos[FRAME_ENV_OBJS][3];  // k-th moving object in definition order
    double env_quat[FRAME_ENV_OBJS][4];
    double env_angvel[FRAME_ENV_OBJS][3];
    double env_linvel[FRAME_ENV_OBJS][3];
    uint8_t has_env;
};

/// Allocates the store of MAX_RECORDED_FRAMES zeroed frames once. 0 ok (also when already allocated), 1 out of memory.
int recorded_frames_alloc();
/// Frees the store; recorded_frame_get answers nullptr afterwards.
void recorded_frames_free();
/// Recorded frame 0..MAX_RECORDED_FRAMES-1; nullptr out of range or before allocation. The only way
/// to a record: a record not reached through it since the last clear or forget is zeroed on the way,
/// so a pointer kept from before a clear still shows the old record.
RecordedFrame* recorded_frame_get(int index);
/// Makes every frame from index on read as zero from now on, at no cost until it is reached again.
void forget_recorded_frames_from(int index);
/// Zeroes every frame and starts a new recording: replay_mode, num_recorded, replay_index and match_frame 0.
/// Costs the same whatever the previous recording used.
void clear_recorded_frames();
/// 1 when no fighter changed anything in the frame at replay_index (or there are no fighters), else 0.
int frame_is_empty();
/// The object rows of a frame's object entries into rows: entry k is the k-th defined object of the
/// world definition without the static flag. Returns the entry count (0..FRAME_ENV_OBJS).
int frame_env_rows(int rows[FRAME_ENV_OBJS]);

/// The one frame that keeps the world at the chosen frame of a batched turn; never null.
RecordedFrame* get_kept_frame();
/// Records the fighters' moves of this frame and the present body states into frame; with changes
/// also the moving objects, injuries, scores and match_frame. With turn_start every fighter counts one
/// change. Returns the number of changes (0: only the body states were stored), -1 for a null frame.
int record_frame_into(int turn_start, RecordedFrame* frame);
/// Records into frame num_recorded and counts it when it holds changes. Returns 1 when the store is
/// full or not allocated, else the change count.
int record_next_frame(int turn_start);

/// Applies recorded frame `index` to the fighters and moving objects when it belongs to match frame
/// frame_number (breaks with blood, points and sound). 0 applied, 1 not (other frame or no such index).
int apply_recorded_frame(int frame_number, int index);
/// apply_recorded_frame on the frame at replay_index, then advances replay_index. 0 applied, 1 not.
int replay_next_frame(int frame_number);
/// Applies only the joint states, grips and breaks of the frame at replay_index when it belongs to
/// frame_number; breaks without points, sound or blood.
void replay_apply_joints(int frame_number);
/// Sets match_frame and replay_index to frame_number; when that is the kept frame's, drops every grip
/// joint and restores both fighters from the kept frame.
void apply_kept_frame(int frame_number);
/// Restores one fighter from a frame: grip and joint requests, breaks, hinge settings (flags 0x40,
/// 0x80) and body states. 0 ok, 1 no such built fighter (0 or 1) or null frame.
int apply_frame_record(int player, const RecordedFrame* frame);

#endif
