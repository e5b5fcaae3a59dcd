/*
 * Maps each two-letter country code to a fixed index and back. The sorted table serves both ways:
 * country_code_get reads it directly by index, and country_code_index searches it with a binary
 * search. The search only works while the table stays in strict alphabetical order, so a new code
 * must go in its sorted place. That moves the index of every code after it.
 */
#include "net/country_codes.h"

#include <cstring>

// The assigned two-letter country codes, the formerly used ones that older
// accounts still carry, and the reserved ones servers hand out, in
// alphabetical order so that a code's index never changes.
static const char country_codes[NUM_COUNTRY_CODES][3] = {
    "AC", "AD", "AE", "AF", "AG", "AI", "AL", "AM", "AN", "AO", "AQ", "AR", "AS", "AT", "AU", "AW", "AX", "AZ", "BA",
    "BB", "BD", "BE", "BF", "BG", "BH", "BI", "BJ", "BL", "BM", "BN", "BO", "BQ", "BR", "BS", "BT", "BU", "BV", "BW",
    "BY", "BZ", "CA", "CC", "CD", "CF", "CG", "CH", "CI", "CK", "CL", "CM", "CN", "CO", "CP", "CR", "CS", "CT", "CU",
    "CV", "CW", "CX", "CY", "CZ", "DD", "DE", "DG", "DJ", "DK", "DM", "DO", "DY", "DZ", "EA", "EC", "EE", "EG", "EH",
    "ER", "ES", "ET", "EU", "EW", "EZ", "FI", "FJ", "FK", "FL", "FM", "FO", "FQ", "FR", "FX", "GA", "GB", "GD", "GE",
    "GF", "GG", "GH", "GI", "GL", "GM", "GN", "GP", "GQ", "GR", "GS", "GT", "GU", "GW", "GY", "HK", "HM", "HN", "HR",
    "HT", "HU", "HV", "IC", "ID", "IE", "IL", "IM", "IN", "IO", "IQ", "IR", "IS", "IT", "JA", "JE", "JM", "JO", "JP",
    "JT", "KE", "KG", "KH", "KI", "KM", "KN", "KP", "KR", "KW", "KY", "KZ", "LA", "LB", "LC", "LF", "LI", "LK", "LR",
    "LS", "LT", "LU", "LV", "LY", "MA", "MC", "MD", "ME", "MF", "MG", "MH", "MI", "MK", "ML", "MM", "MN", "MO", "MP",
    "MQ", "MR", "MS", "MT", "MU", "MV", "MW", "MX", "MY", "MZ", "NA", "NC", "NE", "NF", "NG", "NH", "NI", "NL", "NO",
    "NP", "NQ", "NR", "NT", "NU", "NZ", "OM", "PA", "PC", "PE", "PF", "PG", "PH", "PI", "PK", "PL", "PM", "PN", "PR",
    "PS", "PT", "PU", "PW", "PY", "PZ", "QA", "RA", "RB", "RC", "RE", "RH", "RL", "RM", "RN", "RO", "RS", "RU", "RW",
    "SA", "SB", "SC", "SD", "SE", "SG", "SH", "SI", "SJ", "SK", "SL", "SM", "SN", "SO", "SR", "SS", "ST", "SU", "SV",
    "SX", "SY", "SZ", "TA", "TC", "TD", "TF", "TG", "TH", "TJ", "TK", "TL", "TM", "TN", "TO", "TP", "TR", "TT", "TV",
    "TW", "TZ", "UA", "UG", "UK", "UM", "UN", "US", "UY", "UZ", "VA", "VC", "VD", "VE", "VG", "VI", "VN", "VU", "WF",
    "WK", "WS", "XK", "YD", "YE", "YT", "YU", "ZA", "ZM", "ZR", "ZW",
};

const char* country_code_get(int index)
{
    // The table has NUM_COUNTRY_CODES rows, so any index from 0 to 295 is a valid row and anything
    // outside that range gives nullptr.
    if (index < 0 || index >= NUM_COUNTRY_CODES)
        return nullptr;
    return country_codes[index];
}

int country_code_index(const char* code)
{
    // Both of the first two characters must be present before strncmp reads two bytes, so "" and
    // "U" give -1.
    if (!code || !code[0] || !code[1])
        return -1;
    int lo = 0;
    int hi = NUM_COUNTRY_CODES - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        // Only two characters are compared, so "USA" finds "US". Lower-case input never matches,
        // because every entry is upper case. For "US" the first probe is index 147, "LC"; "US"
        // sorts after it, so lo becomes 148.
        int cmp = strncmp(code, country_codes[mid], 2);
        if (cmp == 0)
            return mid;
        if (cmp < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}
