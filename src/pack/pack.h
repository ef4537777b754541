// The records of a run on two packs of listings (folders, archives holding
// several files), plain and kept whole until the run ends, so that every
// part of the report (and a later reader of the results) finds the
// listings, their pairing and what the run made of each pair here.
//
// This folder (pack) pairs the listings of two packs and writes the pack
// sections of the log: keys (pack_key.h), pairing (pack_pairing.h), the
// games that moved between listings (moved_games.h) and the "Listings" and
// "Moved between listings" sections (pack_sections.h), and the listings
// that pair as one renamed (renamed_listings.h). It uses the report's
// section header (report) and nothing else; finding the files of a pack,
// loading and comparing each pair is the program's (app).
#ifndef ROMDELTA_PACK_PACK_H_
#define ROMDELTA_PACK_PACK_H_

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kNoPosition = 0xFFFFFFFFu;

// One listing of a pack.
struct SideListing {
  std::string inner;       // its path inside the pack, "/" between folders
  std::string name;        // as a run on it alone names it (the pack's path, "/", inner)
  std::string key;         // see pack_key.h
  std::string headerName;  // the name in its header; empty when it has none
  uint32_t held = kNoPosition;  // an archive member: its bytes' position in the side's held bytes
  uint64_t size = 0;            // its bytes (a compressed file's as stored)
};

// One side of the run.
struct PackSide {
  std::string path;  // as given on the command line
  std::vector<SideListing> listings;
  int64_t passedOver = 0;  // files that are not listings
  int64_t unreadArchives = 0;  // archives in a folder that could not be read (their message is out)
};

enum class PairStatus {
  kPaired,    // both listings, by key, by header name or by content
  kRemoved,   // only the old listing
  kAdded,     // only the new listing
  kNotPaired, // its key is held by another listing of its side as well
};

// One entry of the pairing: a pair, or a listing of one side alone.
struct ListingPair {
  std::string key;  // the new listing's key when there is one, else the old one's
  PairStatus status = PairStatus::kPaired;
  uint32_t oldListing = kNoPosition;  // positions in the sides' listings
  uint32_t newListing = kNoPosition;
  bool byHeaderName = false;  // paired by the name in their headers
  // Paired by their games, as one listing renamed (renamed_listings.h);
  // renamedFrom is then the old listing's key, `key` the new one's.
  bool byContent = false;
  std::string renamedFrom;
  uint32_t keyHolders = 0;    // kNotPaired: how many listings of its side hold the key
  // What the run made of it.
  bool oldFailed = false;  // the listing could not be loaded
  bool newFailed = false;
  bool changed = false;  // a pair whose comparison found differences
  // A pair compared: its games removed, added and changed otherwise.
  int64_t gamesRemoved = 0, gamesAdded = 0, gamesChanged = 0;
};

// A game removed from one listing and added to another with the same ROMs.
struct MovedGame {
  std::string oldKey, oldName;
  std::string newKey, newName;
  uint32_t oldPair = kNoPosition, newPair = kNoPosition;  // the entries of run.pairs it moved between
};

struct PackRun {
  PackSide oldSide, newSide;
  std::vector<ListingPair> pairs;  // in byte order of their keys
  std::vector<MovedGame> moved;    // in byte order of "oldKey/oldName"
};

#endif  // ROMDELTA_PACK_PACK_H_
