/*
 * Calls three independent resets, so their order does not matter.
 */
#include "modding/modding_state.h"

#include "modding/data_digest.h"
#include "modding/data_error.h"
#include "modding/mods.h"

void resetModdingState()
{
    resetMods();
    clearDataError();
    resetDataDigest();
}
