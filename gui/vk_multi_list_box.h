#ifndef GUI_VK_MULTI_LIST_BOX_H
#define GUI_VK_MULTI_LIST_BOX_H

// The room browser's list of rooms: one row per listed room in seven
// columns, rooms the player's belt may not enter in a second, fainter font.
// Rooms are read only through the room list's try-locking slot read, so
// drawing never waits for the refresh thread.

#include "gui/vk_list_box.h"

class TrueTypeFont;
struct ServerListEntry;

// Left edges of the seven columns before scaling: index, description, room, mod, players, belts.
#define ROOM_COLUMNS 7
// Longest column text: the description's 30 characters and its terminator, with room to spare.
#define ROOM_TEXT_SIZE 64
extern const int room_column_x[ROOM_COLUMNS];

class VKMultiListBox : public VKClickListBox {
public:
    VKMultiListBox();
    ~VKMultiListBox() override;
    VKMultiListBox(const VKMultiListBox&) = delete;
    VKMultiListBox& operator=(const VKMultiListBox&) = delete;

    void setColumnScale(float scale) { mColumnScale = scale; }
    /// The room model's copy of the display order (SERVER_LIST_SLOTS slot indices; not owned).
    void setDisplayOrder(const int* order) { mOrder = order; }
    /// The font of the rooms that admit the player (not owned; the widget's own font when unset).
    void setNormalFont(TrueTypeFont* font) { mNormalFont = font; }
    /// The font of the other rooms; owned from here on (a previous one is deleted).
    void setRestrictedFont(TrueTypeFont* font);
    void setPlayerQi(int qi) { mQi = qi; }
    int getPlayerQi() const { return mQi; }
    void draw(gcn::Graphics* graphics) override;

private:
    float mColumnScale;
    const int* mOrder;
    TrueTypeFont* mNormalFont;
    TrueTypeFont* mRestrictedFont;
    int mQi;
};

/// 1 when a room with these belt limits admits a player of `qi` (drawn in the normal font): the minimum
/// 0 or positive and not above qi, and the maximum 0 or positive and above qi. Negative limits never do.
int room_admits_qi(int min_belt, int max_belt, int qi);
/// Writes the seven column texts of a room into cols.
void room_column_texts(const ServerListEntry* room, char cols[ROOM_COLUMNS][ROOM_TEXT_SIZE]);

#endif
