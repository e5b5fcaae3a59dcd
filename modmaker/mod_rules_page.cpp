/*
 * Builds, fills and reads the Rules page's widgets: rules_page_build lays seventeen captions down
 * the page with their fields, rule boxes and radio groups, rules_page_show copies a MatchRules
 * into them and rules_page_read copies them back. Widgets sit in the RulesPage arrays by fixed
 * index, so an index means the same rule in all three functions: fields 0..6 the single-value
 * rules, 7..9 the gravity axes, 10 the frames till DQ, checks 0..3 the flag bits and check 4 the
 * instant DQ.
 */
#include "modmaker/mod_rules_page.h"

#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>

#include <string>

#include "gui/edit_field.h"
#include "modmaker/mod_maker_local.h"

// The rows are a label's height and this gap apart, their fields a pixel lower than the row: the
// page's twenty rows then end above the mod name field.
#define ROW_GAP 3
#define RULES_FIELD_X 120
#define RULES_CHECK_X 180

// Indexed by row: row i's label gets caption i, and the build branches on i to place that row's
// other widgets.
static const char* const rules_captions[MM_RULES_LABELS] = {
    "Match Frame",
    "Turn Frame",
    "Distance",
    "Height",
    "Rotation",
    "Dojo Size",
    "Reaction Time",
    "Gravity",
    "Dismember",
    "Fracture",
    "Disqualification(DQ)",
    "No Gripping",
    "Instant DQ outside dojo",
    "Frames till DQ",
    "Dojo Type",
    "Winner on Draw",
    "Exemption from dq and damage",
};

// The rule flag bit of each of the first four boxes; the fifth is the instant DQ.
static const int rules_check_flags[4] = {RULE_FLAG_DISMEMBER, RULE_FLAG_FRACTURE, RULE_FLAG_DQ, RULE_FLAG_NO_GRIP};

void rules_page_build(RulesPage* r, gcn::Container* p, ModMaker* editor, FieldFocusListener* typing)
{
    const int w = p->getWidth();
    // One row's pitch; rows 15 and 16 add three extra steps for radios placed under their caption,
    // so the 17 captions take the twenty rows.
    const int step = row_height() + ROW_GAP;
    // All eleven fields are made before the row loop so it can place them by index, three of them
    // in a single row.
    for (int i = 0; i < MM_RULES_FIELDS; i++) {
        r->fields[i] = new_editor_field("Mod Rule", i, editor, typing);
        r->fields[i]->setHeight(row_height() + 2);
    }
    int y = 5;
    for (int i = 0; i < MM_RULES_LABELS; i++) {
        r->labels[i] = new gcn::Label(rules_captions[i]);
        p->add(r->labels[i], 5, y);
        if (i < 7) {
            // A width of w - 129 from x 120 ends the field 9 pixels short of the page's right
            // edge.
            r->fields[i]->setWidth(w - 129);
            p->add(r->fields[i], RULES_FIELD_X, y);
        } else if (i == 7) {
            // The three gravity axes share that width: on a 300-pixel page each gets 57 pixels, at
            // x 120, 177 and 234.
            const int third = (w - 129) / 3;
            for (int k = 0; k < 3; k++) {
                r->fields[7 + k]->setWidth(third);
                p->add(r->fields[7 + k], RULES_FIELD_X + k * third, y);
            }
        } else if (i < 13) {
            // Rows 8..12 map to boxes 0..4, in the order of rules_check_flags followed by the
            // instant DQ.
            r->checks[i - 8] = new_check(" ", "Mod Rule", editor);
            p->add(r->checks[i - 8], RULES_CHECK_X, y);
        } else if (i == 13) {
            // Row 13's field is index 10, the last one; rows 8..12 have no field, so the indices
            // skip.
            r->fields[10]->setWidth(w - 130);
            p->add(r->fields[10], RULES_FIELD_X, y);
        } else if (i == 14) {
            r->dojo_radios[0] = new_radio("Square", "Dojo", true, editor);
            r->dojo_radios[1] = new_radio("Circle", "Dojo", false, editor);
            p->add(r->dojo_radios[0], 96, y);
            p->add(r->dojo_radios[1], 96 + r->dojo_radios[0]->getWidth() + 10, y);
        } else if (i == 15) {
            // The draw-winner radios take a row of their own below their caption.
            y += step;
            r->radios[0] = new_radio("None", "DrawWinner", true, editor);
            r->radios[1] = new_radio("You", "DrawWinner", false, editor);
            r->radios[2] = new_radio("Vav", "DrawWinner", false, editor);
            int x = 5;
            for (int k = 0; k < 3; k++) {
                p->add(r->radios[k], x, y);
                x += r->radios[k]->getWidth() + 30;
            }
        } else {
            r->radios[3] = new_radio("Classic (Hands, feet)", "Sumo", true, editor);
            r->radios[4] = new_radio("Sumo   (Plus wrist)", "Sumo", false, editor);
            y += step;
            p->add(r->radios[3], 5, y);
            y += step;
            p->add(r->radios[4], 5, y);
        }
        y += step;
    }
    // Every radio's action id is set to "Mod Rule" after creation, so the editor hears any change
    // on the page under the one id the fields and boxes use.
    for (gcn::RadioButton* b : r->dojo_radios)
        b->setActionEventId("Mod Rule");
    for (gcn::RadioButton* b : r->radios)
        b->setActionEventId("Mod Rule");
}

void rules_page_free(RulesPage* r)
{
    free_widgets(r->labels);
    free_widgets(r->fields);
    free_widgets(r->checks);
    free_widgets(r->dojo_radios);
    free_widgets(r->radios);
}

bool rules_page_has_field(const RulesPage* r, const gcn::Widget* w) { return holds_widget(r->fields, w); }

void rules_page_show(RulesPage* r, MatchRules* m)
{
    set_int(r->fields[0], m->matchframes);
    // Turn frame 0 is always written; later ones follow, comma-separated, until the count,
    // MAX_TURNFRAMES or the first value below 1 stops them: a count of 3 with 10, 20, 0 gives
    // "10,20".
    std::string turns = std::to_string(m->turnframes[0]);
    for (int i = 1; i < m->turnframes_count && i < MAX_TURNFRAMES && m->turnframes[i] >= 1; i++)
        turns += "," + std::to_string(m->turnframes[i]);
    r->fields[1]->setText(turns);
    // From index 1 on, m is left with zeroed turn frames; the values live in the field's text
    // until rules_page_read parses them back.
    for (int i = 1; i < MAX_TURNFRAMES; i++)
        m->turnframes[i] = 0;
    set_int(r->fields[2], m->engagedistance);
    set_int(r->fields[3], m->engageheight);
    set_int(r->fields[4], m->engagerotation);
    set_int(r->fields[5], m->dojosize);
    set_int(r->fields[6], m->reactiontime);
    for (int k = 0; k < 3; k++)
        set_real(r->fields[7 + k], m->gravity[k]);
    set_int(r->fields[10], m->dqtimeout);
    // A dojo type outside 0..1 names neither button: neither is shown selected.
    r->dojo_radios[0]->setSelected(m->dojotype == 0);
    r->dojo_radios[1]->setSelected(m->dojotype == 1);
    for (int k = 0; k < 4; k++)
        r->checks[k]->setSelected((m->flags & rules_check_flags[k]) != 0);
    r->checks[4]->setSelected(m->dqflag != 0);
    // A draw winner of -1 shows as None (0) and 5 as Vav (2); a sumo value of 0 or below selects
    // Classic, anything above selects Sumo.
    const int draw = m->drawwinner < 0 ? 0 : m->drawwinner > 2 ? 2 : m->drawwinner;
    r->radios[draw]->setSelected(true);
    r->radios[3 + (m->sumo <= 0 ? 0 : 1)]->setSelected(true);
}

void rules_page_read(const RulesPage* r, MatchRules* out)
{
    out->matchframes = field_int(r->fields[0]);
    out->engagedistance = field_int(r->fields[2]);
    out->engageheight = field_int(r->fields[3]);
    out->engagerotation = field_int(r->fields[4]);
    out->dojosize = field_int(r->fields[5]);
    out->reactiontime = field_int(r->fields[6]);
    for (int k = 0; k < 3; k++)
        out->gravity[k] = field_real(r->fields[7 + k]);
    // With neither dojo radio selected this reads as 1, the circle.
    out->dojotype = r->dojo_radios[0]->isSelected() ? 0 : 1;
    // Flags are rebuilt from the four boxes alone, so any bit of out->flags not tied to a box is
    // dropped.
    out->flags = 0;
    for (int k = 0; k < 4; k++)
        out->flags += r->checks[k]->isSelected() ? rules_check_flags[k] : 0;
    out->dqflag = r->checks[4]->isSelected() ? 1 : 0;
    rule_parse_turnframes(r->fields[1]->getText().c_str(), out);
    // With no draw radio selected out->drawwinner keeps its previous value; the same holds for
    // sumo below.
    for (int k = 0; k < 3; k++) {
        if (r->radios[k]->isSelected()) {
            out->drawwinner = k;
            break;
        }
    }
    if (r->radios[3]->isSelected())
        out->sumo = 0;
    else if (r->radios[4]->isSelected())
        out->sumo = 1;
    // Read last so the instant DQ box can override it: when ticked the timeout is 0 whatever the
    // field holds.
    out->dqtimeout = field_int(r->fields[10]);
    if (out->dqflag)
        out->dqtimeout = 0;
}
