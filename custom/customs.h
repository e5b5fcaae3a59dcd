#ifndef CUSTOM_CUSTOMS_H
#define CUSTOM_CUSTOMS_H

// A fighter's look: the records (simulation/appearance.h, kept with the
// fighter record that embeds them) with the flame and hair parameter tables
// that read and fill them.

#include "custom/flame_params.h"
#include "custom/hair_params.h"
#include "simulation/appearance.h"

#endif
