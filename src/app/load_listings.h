// Loading the two listings of a run.
#ifndef ROMDELTA_APP_LOAD_LISTINGS_H_
#define ROMDELTA_APP_LOAD_LISTINGS_H_

struct Dat;

// Loads the old listing, then the new one, as two loadDat calls would, and
// prints the same console lines in the same order: the old listing's lines,
// then, only when the old listing loaded, the new listing's. Returns 0 when
// both loaded, otherwise 1; freeDat releases whatever either Dat holds.
int loadListings(Dat& oldDat, Dat& newDat);

#endif  // ROMDELTA_APP_LOAD_LISTINGS_H_
