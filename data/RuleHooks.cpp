/*
 * Holds the process's one hook table, built on first use.
 */
#include "data/RuleHooks.h"

RuleHooks& RuleHooks::Get() {
    static RuleHooks hooks;
    return hooks;
}
