/*
 * Hands out the run state's own client slot by reference, so assigning through it changes the
 * run's client.
 */
#include "services/ShareApi.h"

#include "data/RunState.h"

std::shared_ptr<ShareApi>& ShareApi::inst() { return RunState::Current().shareClient; }
