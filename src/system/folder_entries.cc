// See folder_entries.h: the renames counted, and the process ended after
// the number tests ask for, or before the rename tests name, (std::_Exit: no destructor, no buffered output
// written, as when the process is killed).
#include "system/folder_entries.h"

#include <cstdlib>

#include "system/system.h"

namespace {

int64_t renamesDone = 0;
int64_t renamesTried = 0;

}  // namespace

RenameResult renameNoReplace(const char* from, const char* to, std::string& message) {
  if (refusals.endBeforeRename >= 0 && ++renamesTried >= refusals.endBeforeRename)
    std::_Exit(kEndedAfterRenamesStatus);
  const RenameResult result = platformRenameNoReplace(from, to, message);
  if (result == RenameResult::kDone && refusals.renamesBeforeEnd >= 0 &&
      ++renamesDone >= refusals.renamesBeforeEnd)
    std::_Exit(kEndedAfterRenamesStatus);
  return result;
}
