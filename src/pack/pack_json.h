// The pack part of a pack run's JSON report (-j with two packs).
//
// The document of a pack run is one object: the members every document
// begins with (tool, version, format-version, mode: writeJsonHead), then
// "packs", which holds what the "Listings" and "Moved between listings"
// sections say, then "changed-listings": for each paired listing with
// differences, in key order, {"key": KEY, "report": DOC} where DOC is the
// document a run on that pair alone writes. Each such object is written
// apart (by the job that compared the pair) with a writer made for
// kPackJsonPartDepth and spliced into the document (beginJsonSplice).
#ifndef ROMDELTA_PACK_PACK_JSON_H_
#define ROMDELTA_PACK_PACK_JSON_H_

#include "pack/pack.h"
#include "report/json_writer.h"

// The depth of an element of "changed-listings" in the pack document.
constexpr int kPackJsonPartDepth = 2;

// Writes the "packs" member into the document's open object: each side's
// path, listing count and files passed over; "listings", every entry of
// the pairing in key order with its key, old and new file (null where the
// side has none), status (removed, added, changed, unchanged, not-paired,
// failed), how it was paired (key, header-name; null when it was not) and
// the reason of a listing not paired or not compared (the Listings
// section's words; null otherwise); the counts of listings unchanged and
// files passed over as the section gives them; and the games moved
// between listings, as the Moved section lists them.
void writeJsonPacks(JsonWriter& w, const PackRun& run);

#endif  // ROMDELTA_PACK_PACK_JSON_H_
