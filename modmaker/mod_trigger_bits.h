#ifndef MODMAKER_MOD_TRIGGER_BITS_H
#define MODMAKER_MOD_TRIGGER_BITS_H

// A trigger's group, mask and action rows have one widget per bit of its 4-bit group; every page
// that edits a trigger sizes its rows by this.
#define MM_TRIGGER_BITS 4

#endif
