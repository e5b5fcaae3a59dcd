/*
 * Gives the wireframe flag its single definition, which the header's extern declaration refers to.
 */
#include "modmaker/modmaker.h"

// Starts at zero, so the fight scene is not drawn as outlines until the box is ticked.
unsigned char wireframe_mode = 0;
