#ifndef SIMULATION_SCORING_H
#define SIMULATION_SCORING_H

// Scoring the contacts of one world step: disqualification runs of fighters
// touching the ground, damage and points of hits, bruises, head force and the
// blood of hard hits. Runs after the world step, not in the ghost preview.
// Nothing here allocates; main thread only.

// Points a disqualified fighter loses in a match scored by damage.
#define DQ_PENALTY 3000.0f

/// Scores the step's contact records for match frame `frame`, then empties the list.
void process_contacts(int frame);
/// Scores one side of a contact: `player` touched `part` (0..40) against `other` (-1 none) or the ground.
/// Returns the damage taken (0 for player -1 or any index that names no built fighter, or a part outside 0..40).
float score_contact(int player, int other, int part, int ground_contact, float impact, double speed,
                    const double pos[3]);
/// Injury or score points as a whole number for replays and server lines: truncated toward zero,
/// held to the int32 range (a pile of heavy objects deals far more than 2^31), 0 for NaN.
int points_as_int(float points);

#endif
