// Planning the renames of one DIR against what it holds.
//
// DIR is read once, and in a pack run each listing folder in it that has
// renames. Every rename is first a move of one path to another (paths
// below DIR), tried in the report's order against a model of the names
// present: a move whose target is free is taken and changes the model (its
// source gone, its target there); one whose target is the source of a move
// still waiting waits too, and is tried again once a round has gone by; one
// whose target is held for good is refused as taken. Rounds go on while
// any move is decided; moves still waiting then wait on each other in a
// circle and are refused as taken. So the moves taken, in the order they
// were taken, never need an overwrite, and of two moves to one free name
// the first in the report's order gets it.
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
#include <vector>

#include "rename/rename.h"

enum class StepKind : uint8_t {
  kMakeFolder,   // to: a listing folder to make
  kRename,       // from -> to
  kThroughTemp,  // from -> tmp -> to
};

constexpr uint32_t kNoEntry = 0xFFFFFFFFu;

struct PlannedStep {
  StepKind kind = StepKind::kRename;
  TextSpan from, tmp, to;     // in the report's text
  uint32_t entry = kNoEntry;  // its RenamedEntry
};

struct DirPlan {
  uint32_t dir = 0;
  std::vector<PlannedStep> steps;  // in the order to carry them out
};

// Plans the renames in report.dirs[plan.dir], adding each entry to the
// report with the outcome the plan expects. Returns false after printing
// "Error reading PATH: message" when a folder cannot be read.
bool planDirRenames(const RenameRequests& requests, RenameReport& report, DirPlan& plan);

// DIR joined with a path below it.
std::string pathInDir(const std::string& dir, std::string_view path);

#endif  // ROMDELTA_RENAME_RENAME_PLAN_H_
