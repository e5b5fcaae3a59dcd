#ifndef GUI_COMMAND_LIST_MODEL_H
#define GUI_COMMAND_LIST_MODEL_H

// The names of the command list: every room command and every console
// command a player may type (the hidden words left out), sorted without
// regard to case, optionally narrowed to the names that begin with a filter.

#include <guichan/listmodel.hpp>

#include <string>

#define COMMAND_SLOTS 512
#define COMMAND_SLOT_SIZE 64
// The text the parameter field shows until the player types into it.
#define COMMAND_PARAM_PLACEHOLDER "Parameters Here"
// Execute formats its line into this many bytes.
#define COMMAND_LINE_SIZE 1024

/// Orders two names ascending without regard to case over at most 64 characters (qsort form).
int compare_command_names(const void* a, const void* b);

/// The line Execute runs: "%s %s\n" with the command and the parameters, or "%s\n" when the
/// parameters are empty or the placeholder; cut at size - 1 bytes. Returns 0, or 1 (line "")
/// for an empty command.
int command_list_line(const char* command, const char* params, char* line, int size);

class CommandListModel : public gcn::ListModel {
public:
    /// Every listed name, sorted, no filter.
    CommandListModel();
    int getNumberOfElements() override;
    /// Slot `i`'s name; "" at or past the count.
    std::string getElementAt(int i) override;
    /// Narrows the list to the names beginning with `text` (case ignored, 64 characters at most);
    /// an empty text lists every name again.
    void set_filter(const char* text);
    int room_count() const { return mRoomCount; }
    int console_count() const { return mConsoleCount; }
    const char* filter() const { return mFilter; }

private:
    void fill(const char* text, int n);
    int mRoomCount;
    int mConsoleCount;
    char mSlots[COMMAND_SLOTS][COMMAND_SLOT_SIZE];
    char mFilter[COMMAND_SLOT_SIZE];
};

#endif
