// Deciding the order of one DIR's moves (rename_plan.h): a model of the
// paths a plan names, each with a number, whether it is present and how
// many undecided moves start from it; the moves between them; and the
// rounds that take a move whose target is free, wait with one whose target
// another move frees, refuse one whose target is held for good, and carry
// a circle of waiting moves out through a temporary name.
#ifndef ROMDELTA_RENAME_RENAME_MOVES_H_
#define ROMDELTA_RENAME_RENAME_MOVES_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "rename/rename.h"

struct Model {
  std::unordered_map<std::string, uint32_t> ids;
  std::vector<uint8_t> present;
  std::vector<uint32_t> movesFrom;  // undecided moves starting from the path
};

// The number of a path, given one (present or not) when it has none.
uint32_t idOf(Model& m, const std::string& path, bool present);

struct Move {
  uint32_t from, to;  // model numbers
  uint32_t entry;
  std::string folder;  // the folder of both names, for a rename of case only
  bool caseOnly;
};

// A decided move in the order of the steps: the whole move, or the half
// of a move in a circle to its temporary name (1) or from it (2).
struct Op {
  uint32_t move;
  uint8_t part;
};

// Decides the moves (see rename_plan.h), setting the outcome of each
// refused one in the report; returns the taken ones in order.
std::vector<Op> decideMoves(Model& m, const std::vector<Move>& moves, RenameReport& r);

#endif  // ROMDELTA_RENAME_RENAME_MOVES_H_
