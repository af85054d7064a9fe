#pragma once

#include "core/Announcement.h"

class BuffDataBase;

// What the records and rules announce to the layers above, one list per kind; the listeners
// (the HUD, the restaurant's extras, the analytics bridge) join in their Awake and leave in their
// OnDestroy. The run state owns them, so a reset of the run leaves them empty.
struct Announcements {
    // The current restaurant's money changed (GameData::RefreshMoney and the like).
    Announcement<> moneyChanged;
    Announcement<> diamondsChanged;
    // The income percentage changed (a buff ran out, a card or a placed piece of furniture
    // raised it): the HUD's readout.
    Announcement<> incomeChanged;
    // The timed advertising buff ran out and has been removed; its panels are to be closed.
    Announcement<const BuffDataBase&> buffExpired;
    // A new player's records were made.
    Announcement<> newPlayer;

    void Clear();
};
