// Editing the mod editor's fields: a focused field is emptied, Enter, leaving
// and Escape commit, an empty field gets its text back, the wheel steps the
// object number with wrapping and leaves the rules alone, numbers are read as
// the C library reads them with nothing non-finite let through, and long texts
// are cut to 255 characters.

#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/window.hpp>

#include "tests/modmaker/mod_maker_fixture.h"

namespace {

// Every test starts with the editor open on tab 2, which holds the rules fields.
class ModMakerFields : public ModMakerTest {
protected:
    void SetUp() override
    {
        ModMakerTest::SetUp();
        open_editor();
        show_tab(2);
    }
};

TEST_F(ModMakerFields, NumbersAreReadAsTheCLibraryReadsThemAndNothingNonFinite)
{
    // The integer reading stops at the first character that cannot continue a decimal integer, so
    // "3.75" gives 3, "1e400" gives 1 and "0x10" gives 0. Text beyond the int range gives 0. The
    // real reading takes hex ("0x10" is 16) and turns any non-finite or float-overflowing result
    // ("nan", "inf", "1e400", "1e39") into 0.
    struct Row {
        const char* text;
        int i;
        float f;
    } rows[] = {
        {"450", 450, 450.0f},
        {"  -12", -12, -12.0f},
        {"3.75", 3, 3.75f},
        {"12abc", 12, 12.0f},
        {"abc", 0, 0.0f},
        {"", 0, 0.0f},
        {"nan", 0, 0.0f},
        {"inf", 0, 0.0f},
        {"-infinity", 0, 0.0f},
        {"1e400", 1, 0.0f},
        {"1e39", 1, 0.0f},
        {"99999999999", 0, 99999999999.0f},
        {"-99999999999", 0, -99999999999.0f},
        {"0x10", 0, 16.0f},
        {"-9.82", -9, -9.82f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(r.i, mod_field_int(r.text));
        EXPECT_FLOAT_EQ(r.f, mod_field_real(r.text));
    }
    // A null text reads as 0 in both readings.
    EXPECT_EQ(0, mod_field_int(nullptr));
    EXPECT_EQ(0.0f, mod_field_real(nullptr));
}

TEST_F(ModMakerFields, AFocusedFieldIsEmptiedAndLeftEmptyGetsItsTextBack)
{
    gcn::EditField* distance = editor->rules_field(2);
    ASSERT_EQ("100", distance->getText());
    // The click empties the field, keeps its text as the saved focus text and turns text focus on.
    click(distance);
    EXPECT_EQ(distance, focused());
    EXPECT_EQ("", distance->getText());
    EXPECT_STREQ("100", editor->saved_focus_text());
    EXPECT_EQ(1, get_text_focus());
    // With the file removed, any write would show up.
    remove(EDITED_MOD);
    // Leaving an emptied field puts the saved text back and commits nothing.
    click(editor->rules_field(3));
    EXPECT_EQ("100", distance->getText());
    EXPECT_FALSE(file_exists(EDITED_MOD)) << "nothing was committed, nothing written";
    EXPECT_EQ(100, get_local_rules()->engagedistance);
}

TEST_F(ModMakerFields, EnterCommitsAndKeepsTheFocusLeavingCommitsAgain)
{
    gcn::EditField* frames = editor->rules_field(0);
    click(frames);
    type("4");
    type("5");
    type("0");
    EXPECT_EQ("450", frames->getText()) << "one character per key";
    // Enter commits: the apply writes matchframes 450 and the local rules take it. The field keeps
    // the focus and the match frame reads 0.
    press(SDLK_RETURN);
    EXPECT_TRUE(has_line(EDITED_MOD, "   matchframes 450"));
    EXPECT_EQ(frames, focused());
    EXPECT_EQ("450", frames->getText());
    EXPECT_EQ(450, get_local_rules()->matchframes);
    EXPECT_EQ(0, get_game_state()->match_frame);
    // Enter does not renew the saved text: emptied and left, the field shows the text of before.
    for (int i = 0; i < 3; i++)
        press(SDLK_BACKSPACE);
    click(editor->rules_field(1));
    // "500" is the text saved when the field got the focus, while the mod rules keep the 450
    // committed by Enter.
    EXPECT_EQ("500", frames->getText());
    EXPECT_EQ(450, get_mod_rules()->matchframes);
}

TEST_F(ModMakerFields, EscapeLeavesTheFieldAndCommitsWhatWasTyped)
{
    gcn::EditField* height = editor->rules_field(3);
    click(height);
    type("7");
    // Escape both drops the focus and commits, writing engageheight 7, and the editor stays open.
    press(SDLK_ESCAPE);
    EXPECT_EQ(nullptr, focused());
    EXPECT_EQ(0, get_text_focus());
    EXPECT_TRUE(has_line(EDITED_MOD, "   engageheight 7"));
    EXPECT_EQ("7", height->getText());
    EXPECT_TRUE(editor->is_open());
}

TEST_F(ModMakerFields, TextThatIsNoFiniteNumberCommitsZero)
{
    for (const char* text : {"nan", "inf", "1e400", "x"}) {
        SCOPED_TRACE(text);
        gcn::EditField* gravity_z = editor->rules_field(9);
        click(gravity_z);
        type(text);
        press(SDLK_RETURN);
        EXPECT_EQ(0.0f, get_local_rules()->gravity[2]);
        EXPECT_EQ("0.00", gravity_z->getText());
        // Clicking another field leaves field 9, so the next row's click empties it again.
        click(editor->rules_field(0));
    }
}

TEST_F(ModMakerFields, ObjectNumbersWrapAndTheWheelStepsThemWithoutApplying)
{
    show_tab(3);
    gcn::EditField* object = editor->adv_object();
    // Object numbers count from 1: 2 is index 1 and 128 is the last, index 127. Anything above 128
    // goes to index 0. Anything below 1, including unreadable text that reads as 0, goes to 127.
    struct Row {
        const char* typed;
        int index;
    } rows[] = {{"2", 1}, {"128", 127}, {"129", 0}, {"200", 0}, {"0", 127}, {"-3", 127}, {"abc", 127}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        click(object);
        EXPECT_EQ("", object->getText());
        type(r.typed);
        press(SDLK_RETURN);
        EXPECT_EQ(r.index, editor->edited_object());
        EXPECT_EQ(std::to_string(r.index + 1), object->getText());
        // Clicking a rules field leaves the object field, so the next click empties it.
        click(editor->adv_field(15));
    }
    remove(EDITED_MOD);
    click(object);
    // The wheel steps from the field's text with wrapping: 1 down gives 128, and 128 up gives 1.
    object->setText("1");
    wheel(object, -1);
    EXPECT_EQ(127, editor->edited_object());
    EXPECT_EQ("128", object->getText());
    wheel(object, 1);
    EXPECT_EQ(0, editor->edited_object());
    // An emptied field steps from the text it had when it got the focus: 128, and one up is 1.
    object->setText("");
    wheel(object, 1);
    EXPECT_EQ(0, editor->edited_object());
    EXPECT_EQ("1", object->getText());
    EXPECT_FALSE(file_exists(EDITED_MOD)) << "selecting an object applies nothing";
}

TEST_F(ModMakerFields, TheWheelLeavesRuleFieldsAlone)
{
    struct Row {
        int tab;
        gcn::EditField* field;
    } rows[] = {{2, editor->rules_field(0)},
                {2, editor->rules_field(7)},
                {3, editor->adv_field(9)},
                {3, editor->adv_field(15)},
                {3, editor->adv_field(17)}};
    for (const Row& r : rows) {
        // The field's action id names the row in failure messages.
        SCOPED_TRACE(r.field->getActionEventId());
        show_tab(r.tab);
        click(r.field);
        type("5");
        remove(EDITED_MOD);
        // One notch up and one notch down both leave the typed 5 and write nothing.
        wheel(r.field, 1);
        wheel(r.field, -1);
        EXPECT_EQ("5", r.field->getText());
        EXPECT_FALSE(file_exists(EDITED_MOD));
        // Escape leaves the field before the next row.
        press(SDLK_ESCAPE);
    }
}

TEST_F(ModMakerFields, AdvRuleFieldsCommitThroughTheApply)
{
    show_tab(3);
    struct Row {
        int field;
        const char* typed;
        const char* line;
    } rows[] = {{15, "150", "   dismemberthreshold 150"},
                {16, "90", "   fracturethreshold 90"},
                {17, "2", "   pointthreshold 2"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        click(editor->adv_field(r.field));
        EXPECT_EQ("", editor->adv_field(r.field)->getText()) << "the rule fields empty on focus";
        type(r.typed);
        // Moving the focus to another field commits the typed rule through the apply.
        click(editor->adv_field(r.field == 15 ? 16 : 15));
        EXPECT_TRUE(has_line(EDITED_MOD, r.line));
        EXPECT_EQ(r.typed, editor->adv_field(r.field)->getText());
    }
}

TEST_F(ModMakerFields, LongTextsAreCutTo255Characters)
{
    const std::string long_text(300, '7');
    gcn::EditField* frames = editor->rules_field(0);
    // The 300 characters are set directly, and the click saves only the first 255 of them.
    frames->setText(long_text);
    click(frames);
    EXPECT_EQ(255u, strlen(editor->saved_focus_text()));
    press(SDLK_ESCAPE);
    const std::string long_name(300, 'n');
    // The name field is not emptied on focus. Enter both drops its focus and commits the name cut
    // to 255 characters.
    editor->name_field()->setText(long_name);
    click(editor->name_field());
    EXPECT_EQ(long_name, editor->name_field()->getText()) << "the name field is not emptied";
    press(SDLK_RETURN);
    EXPECT_EQ(nullptr, focused()) << "Enter drops the name field's focus";
    EXPECT_EQ(std::string(255, 'n'), editor->edited_mod_name());
}

}  // namespace
