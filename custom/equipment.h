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

// Rows of equipment_keywords, the lines of equipment.dat.
#define EQUIPMENT_KEYWORDS 1

struct EquipmentKeyword {
    const char* keyword;  // nullptr on the end row
    const char* (*writer)(const Equipment* equipment);
    int (*parser)(const char* text, Equipment* equipment);
};

/// GHOST (write_ghost, parse_ghost), then an all-null end row.
extern const EquipmentKeyword equipment_keywords[EQUIPMENT_KEYWORDS + 1];

/// The user's equipment record; never null.
Equipment* get_equipment();
/// "%i %i %i" into the record; values not given stay. Returns the count read, -1 for null arguments.
int parse_ghost(const char* text, Equipment* equipment);
/// "GHOST 0;%i %i %i\n" of the record, in a static buffer the next call overwrites.
const char* write_ghost(const Equipment* equipment);
/// Writes the line of every equipment_keywords row for the equipment record to path. 0 ok, 1 cannot
/// write ("save_equipment failed to open %s").
int save_own_equipment(const char* path);
/// Zeroes the equipment record, then stores every line of the file at path ("#" lines are comments).
/// Returns 1 when it cannot be opened (the record then stays as it was), else the number of lines
/// that were not stored ("load_equipment failed to parse %s").
int load_own_equipment(const char* path);

/// The user's money record; never null.
Money* get_money();
/// "%i %i" into amount and second value (values not given stay) and sets received. Returns the count
/// read, -1 for null arguments.
int parse_money(const char* text, Money* money);
/// "MONEY 0;%i %i\n" of amount and second value, in a static buffer the next call overwrites; "" for
/// a null record.
const char* write_money(const Money* money);

#endif
