// See side_outputs.h. A path is checked against the bounds and the earlier
// outputs as files that exist (sameRegularFile), so that another name of
// one file counts; the command line has already refused two options that
// name one file by their text. Standard output ("-", taken for one output
// at most) is never one of these files.
#include "app/side_outputs.h"

#include <new>

#include "app/output_files.h"
#include "app/run_comparison.h"
#include "app/same_file.h"
#include "system/system.h"

namespace {

bool mayWrite(const char* path, std::span<const SideOutput> earlier, const SideOutputBounds& bounds) {
  if (isStandardOutput(path)) return true;
  if (sameRegularFile(path, bounds.oldFile) || sameRegularFile(path, bounds.newFile)) return false;
  if (bounds.logPath && !isStandardOutput(bounds.logPath) && sameRegularFile(path, bounds.logPath))
    return false;
  for (const SideOutput& e : earlier)
    if (e.path && !isStandardOutput(e.path) && sameRegularFile(path, e.path)) return false;
  return !(bounds.forbidden && bounds.forbidden(bounds.forbiddenContext, path));
}

int writeOne(const SideOutput& output, std::span<const SideOutput> earlier, const SideOutputBounds& bounds,
             HeldLines* held) {
  const char* path = output.path;
  FILE* out = mayWrite(path, earlier, bounds) ? openOutput(path, "wb") : nullptr;
  if (!out) {
    printConsole(held, "Error opening %s for writing\n", outputName(path));
    return 1;
  }
  std::setvbuf(out, nullptr, _IOFBF, kLogBuffer);
  bool outOfMemory = false;
  bool complete = false;
  try {
    complete = output.write(output.context, out);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  const bool writeFailed = std::ferror(out) != 0 || !complete;
  const bool closeFailed = std::fclose(out) != 0;
  if (outOfMemory) {
    emptyOutput(path, "wb");
    printConsole(held, "Not enough memory\n");
    return 1;
  }
  if (writeFailed || closeFailed) {
    emptyOutput(path, "wb");
    printConsole(held, "Error writing %s\n", outputName(path));
    return 1;
  }
  return 0;
}

}  // namespace

bool sideOutputsFail(std::span<const SideOutput> outputs, const SideOutputBounds& bounds, HeldLines* held) {
  for (size_t i = 0; i < outputs.size(); ++i)
    if (outputs[i].path && writeOne(outputs[i], outputs.first(i), bounds, held) != 0) return true;
  return false;
}
