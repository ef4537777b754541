// Checks the outcome of matchGames on two loaded Dats: the layout of the
// change tables, the flags of every GameChange and RomChange, and that each
// ROM of a pairing is accounted for exactly once.
#ifndef ROMDELTA_FUZZ_CHANGE_CHECKS_H_
#define ROMDELTA_FUZZ_CHANGE_CHECKS_H_

#include <cstdint>

#include "compare/compare.h"

// Aborts with a message when a change record breaks a rule.
void checkChanges(const Dat& oldDat, const Dat& newDat, const Changes& changes, int64_t count);

#endif  // ROMDELTA_FUZZ_CHANGE_CHECKS_H_
