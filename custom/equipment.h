#ifndef CUSTOM_EQUIPMENT_H
#define CUSTOM_EQUIPMENT_H

// The user's own records that servers send: the equipment (GHOST line, kept
// in "custom/<user>/equipment.dat") and the money (MONEY line).

struct Equipment {
  int values[3];
};

struct Money {
  int amount;
  int second;
  int received;  // 1 once a MONEY line arrived
};

/// The user's equipment record; never null.
Equipment* get_equipment();
/// "%i %i %i" into the record; values not given stay. Returns the count read, -1 for null arguments.
int parse_ghost(const char* text, Equipment* equipment);
/// "GHOST 0;%i %i %i\n" of the record, in a static buffer the next call overwrites.
const char* write_ghost(const Equipment* equipment);
/// Writes the equipment record's lines to path. 0 ok, 1 cannot open ("save_equipment failed to open %s").
int save_own_equipment(const char* path);

/// The user's money record; never null.
Money* get_money();
/// "%i %i" into amount and second value (values not given stay) and sets received. Returns the count
/// read, -1 for null arguments.
int parse_money(const char* text, Money* money);

#endif
