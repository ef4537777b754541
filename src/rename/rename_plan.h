// Planning the renames of one DIR against what it holds (the order of the
// moves: rename_moves.h).
//
// DIR is read once, and in a pack run each listing folder in it that has
// renames. Every rename is first a move of one path to another (paths
// below DIR), tried in the report's order against a model of the names
// present: a move whose target is free is taken and changes the model (its
// source gone, its target there); one whose target is the source of a move
// still waiting waits too, and is tried again once a round has gone by; one
// whose target is held for good is refused as taken. Rounds go on while
// any move is decided; moves still waiting then wait, each on the one move
// from its target, and following them from the first leads into a circle
// (A -> B, B -> A; longer alike): the circle is carried out through a
// temporary name, its first move in the report's order to a temporary
// name in its folder, the others backwards, each into the name the one
// before freed, and the temporary name last to its target; moves that
// wait on a name of the circle from outside it then find it held for good.
// Rounds go on until no move waits. So the moves taken, in the order they
// were taken, never need an overwrite, and of two moves to one free name
// the first in the report's order gets it.
//
// An entry that a run with the same two listings gave its name (the
// record's, rename_record.h) is no source of any move: it is held for
// good, so that no entry is renamed twice for one pair of listings. The
// record itself (and the file written before it replaces it) is never
// moved and never a target.
//
// A pack run plans in two rounds: first the renamed listings' folders,
// then the games' entries, each from the folder its old listing's entries
// are in once the folders are renamed (the old folder when its rename is
// refused or there is nothing to rename) to the folder of its new listing
// (the same, for a renamed listing whose folder keeps its name), made when
// missing. A move that changes only the case of a name goes through a
// temporary name in its folder, one that neither the folder nor the plan
// holds.
#ifndef ROMDELTA_RENAME_RENAME_PLAN_H_
#define ROMDELTA_RENAME_RENAME_PLAN_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rename/rename.h"

constexpr uint32_t kNoEntry = 0xFFFFFFFFu;

// One step: a listing folder to make (to), or one rename from -> to. A
// rename that gives its entry the new name holds the entry's name before
// the run in `old` (which `from` is not when it is a temporary name); one
// to a temporary name has `old` empty.
struct PlannedStep {
  bool makeFolder = false;
  TextSpan from, to, old;     // in the report's text
  uint32_t entry = kNoEntry;  // its RenamedEntry
};

struct DirPlan {
  uint32_t dir = 0;
  // The temporary names are numbered from here: above every number the
  // record already uses, so that no name of an earlier plan is used again.
  uint32_t firstTemp = 0;
  std::vector<PlannedStep> steps;  // in the order to carry them out
};

// The prefix of the temporary names, and the number that follows it in
// `path` (below DIR), or -1.
constexpr const char* kTempPrefix = ".romdelta-renaming-";
int64_t tempNumber(std::string_view path);

// Plans the renames in report.dirs[plan.dir], adding each entry to the
// report with the outcome the plan expects; `given` (sorted) holds the
// paths that a run with the same two listings gave their names. Returns
// false after printing "Error reading PATH: message" when a folder cannot
// be read.
bool planDirRenames(const RenameRequests& requests, const std::vector<std::string>& given,
                    RenameReport& report, DirPlan& plan);

// DIR joined with a path below it.
std::string pathInDir(const std::string& dir, std::string_view path);

#endif  // ROMDELTA_RENAME_RENAME_PLAN_H_
