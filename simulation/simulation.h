#ifndef SIMULATION_SIMULATION_H
#define SIMULATION_SIMULATION_H

// What other folders include of the fight simulation.
#include "simulation/blood.h"
#include "simulation/blood_pool.h"
#include "simulation/collide.h"
#include "simulation/contact_ops.h"
#include "simulation/envobj.h"
#include "simulation/fight_hooks.h"
#include "simulation/fight_start.h"
#include "simulation/fighter.h"
#include "simulation/frame_step.h"
#include "simulation/ghosts.h"
#include "simulation/grips.h"
#include "simulation/joint_break.h"
#include "simulation/limits.h"
#include "simulation/match_end.h"
#include "simulation/memory.h"
#include "simulation/mod.h"
#include "simulation/motors.h"
#include "simulation/multiplayer.h"
#include "simulation/paths.h"
#include "simulation/physics.h"
#include "simulation/recorded_frames.h"
#include "simulation/replay_writer.h"
#include "simulation/rules.h"
#include "simulation/sane_values.h"
#include "simulation/scoring.h"
#include "simulation/text.h"
#include "simulation/vecmath.h"
#include "simulation/world.h"

#endif
