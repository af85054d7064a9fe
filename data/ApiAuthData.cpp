/*
 * Forwards a token change to the player state, if one exists.
 */
#include "data/ApiAuthData.h"

#include "data/UserData.h"

void ApiAuthData::needsave() {
    if (UserData::inst()) UserData::inst()->SetNeedsave(true);
}
