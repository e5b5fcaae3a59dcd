#ifndef SIMULATION_SIMULATION_H
#define SIMULATION_SIMULATION_H

// What other folders include of the fight simulation.
#include "simulation/limits.h"

#endif
