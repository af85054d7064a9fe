/*
 * Empties the announcement lists together; a newly added list needs its line here.
 */
#include "data/Announcements.h"

void Announcements::Clear() {
    moneyChanged.Clear();
    diamondsChanged.Clear();
    incomeChanged.Clear();
    buffExpired.Clear();
    newPlayer.Clear();
}
