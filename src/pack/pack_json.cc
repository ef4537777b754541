// See pack_json.h. The status of an entry is read from the same fields the
// Listings section reads (pack_sections.cc), so the two cannot disagree:
// a pair with a listing that failed to load is "failed" (the section's
// "not compared"), whatever else it is.
#include "pack/pack_json.h"

#include <string>

namespace {

// Failure flags on an entry that is not a pair are ignored here, so such an entry keeps its own
// status and gets no "could not be loaded" reason.
bool notCompared(const ListingPair& p) {
  return p.status == PairStatus::kPaired && (p.oldFailed || p.newFailed);
}

const char* statusName(const ListingPair& p) {
  switch (p.status) {
    case PairStatus::kRemoved: return "removed";
    case PairStatus::kAdded: return "added";
    case PairStatus::kNotPaired: return "not-paired";
    case PairStatus::kPaired: break;
  }
  // Tested before `changed`, whose default of false would otherwise present a pair that was not
  // compared as "unchanged".
  if (notCompared(p)) return "failed";
  return p.changed ? "changed" : "unchanged";
}

void writeSide(JsonWriter& w, const PackSide& side) {
  beginJsonObject(w);
  writeJsonKey(w, "path");
  writeJsonText(w, side.path);
  writeJsonKey(w, "listings");
  writeJsonNumber(w, static_cast<int64_t>(side.listings.size()));
  writeJsonKey(w, "passed-over");
  writeJsonNumber(w, side.passedOver);
  endJsonObject(w);
}

void writeFile(JsonWriter& w, const PackSide& side, uint32_t listing) {
  if (listing == kNoPosition) return writeJsonNull(w);
  writeJsonText(w, side.listings[listing].name);
}

// The caller has already written the "reason" key, so each path through here has to write exactly
// one value, null included.
void writeReason(JsonWriter& w, const PackRun& run, const ListingPair& p) {
  std::string reason;
  if (p.status == PairStatus::kNotPaired) {
    const bool old = p.oldListing != kNoPosition;
    reason = std::to_string(p.keyHolders) + " listings of the " + (old ? "old" : "new") +
             " pack have this key";
  } else if (notCompared(p)) {
    // notCompared holds for pairs alone, so both positions are set here. When both listings
    // failed, the old one is named.
    reason = (p.oldFailed ? run.oldSide.listings[p.oldListing].name
                          : run.newSide.listings[p.newListing].name) +
             " could not be loaded";
  } else {
    return writeJsonNull(w);
  }
  writeJsonText(w, reason);
}

// "listing" holds the listing's key, which matches the "key" of an entry in "listings", not the
// file name given there as "old" or "new".
void writeMovedSide(JsonWriter& w, const std::string& key, const std::string& name) {
  beginJsonObject(w);
  writeJsonKey(w, "listing");
  writeJsonText(w, key);
  writeJsonKey(w, "name");
  writeJsonText(w, name);
  endJsonObject(w);
}

}  // namespace

// Adds one member and closes just what it opened, so the document's object is still open
// afterwards for the members that follow.
void writeJsonPacks(JsonWriter& w, const PackRun& run) {
  writeJsonKey(w, "packs");
  beginJsonObject(w);
  writeJsonKey(w, "old");
  writeSide(w, run.oldSide);
  writeJsonKey(w, "new");
  writeSide(w, run.newSide);
  writeJsonKey(w, "listings");
  beginJsonArray(w);
  int64_t unchanged = 0;
  for (const ListingPair& p : run.pairs) {
    // A renamed pair is left out of this count even without differences, as in the log's Listings
    // section, so that both report the same number.
    if (p.status == PairStatus::kPaired && !notCompared(p) && !p.changed && !p.byContent) ++unchanged;
    beginJsonObject(w);
    writeJsonKey(w, "key");
    writeJsonText(w, p.key);
    writeJsonKey(w, "old");
    writeFile(w, run.oldSide, p.oldListing);
    writeJsonKey(w, "new");
    writeFile(w, run.newSide, p.newListing);
    writeJsonKey(w, "status");
    writeJsonText(w, statusName(p));
    writeJsonKey(w, "paired-by");
    // byContent is looked at before byHeaderName; a pair with neither flag was paired by its key.
    if (p.status == PairStatus::kPaired)
      writeJsonText(w, p.byContent ? "content" : p.byHeaderName ? "header-name" : "key");
    else
      writeJsonNull(w);
    writeJsonKey(w, "reason");
    writeReason(w, run, p);
    endJsonObject(w);
    flushJson(w);
  }
  endJsonArray(w);
  writeJsonKey(w, "unchanged");
  writeJsonNumber(w, unchanged);
  writeJsonKey(w, "passed-over");
  writeJsonNumber(w, run.oldSide.passedOver + run.newSide.passedOver);
  writeJsonKey(w, "moved");
  // With no moved games the array is still written, empty, whereas the log and the web page leave
  // their section out.
  beginJsonArray(w);
  for (const MovedGame& m : run.moved) {
    beginJsonObject(w);
    writeJsonKey(w, "old");
    writeMovedSide(w, m.oldKey, m.oldName);
    writeJsonKey(w, "new");
    writeMovedSide(w, m.newKey, m.newName);
    endJsonObject(w);
    flushJson(w);
  }
  endJsonArray(w);
  endJsonObject(w);
}
