// The files a run writes beside its log (the update datafile, the JSON
// report, the web page): one list, checked and written in one loop, the
// same in the single-pair run and the pack run.
//
// Each output of the list that was asked for (a path) is written in list
// order, once the log has been written in full, up to the first that
// fails; that one's message is then the run's last line and the later ones
// are left alone. An output is never written over either listing's file
// (or pack), the log, an earlier output of the list, or a file the run
// names as its own (a pack's listings: `forbidden`); it is then "Error
// opening FILE for writing", as for a file that cannot be opened. One that
// cannot be written in full (no room, no memory, a part that could not be
// read back) is left empty: a file cut short could look whole.
#ifndef ROMDELTA_APP_SIDE_OUTPUTS_H_
#define ROMDELTA_APP_SIDE_OUTPUTS_H_

#include <cstdio>
#include <span>

struct HeldLines;

// One file beside the log: write(context, out) writes it and returns
// false when its text could not be had in full (a part of a pack run not
// read back); a stream error or no memory (std::bad_alloc) fails it too.
// Plain pointers, so that making the list allocates nothing.
struct SideOutput {
  const char* path = nullptr;  // nullptr: not asked for
  bool (*write)(const void* context, FILE* out) = nullptr;
  const void* context = nullptr;
};

// The output at path written by the callable write (bool(FILE*)), which
// must outlive the list.
template <typename Write>
SideOutput sideOutput(const char* path, const Write& write) {
  return {path, [](const void* w, FILE* out) -> bool { return (*static_cast<const Write*>(w))(out); },
          &write};
}

// Where no output may go: both listings' files (or packs), the log, and
// the files for which forbidden(forbiddenContext, path) is true (none when
// it is null).
struct SideOutputBounds {
  const char* oldFile = nullptr;
  const char* newFile = nullptr;
  const char* logPath = nullptr;
  bool (*forbidden)(const void* context, const char* path) = nullptr;
  const void* forbiddenContext = nullptr;
};

// Writes the outputs asked for, in order, up to the first that fails; true
// when one failed, its one message printed (to standard output, or into
// `held`).
bool sideOutputsFail(std::span<const SideOutput> outputs, const SideOutputBounds& bounds,
                     HeldLines* held = nullptr);

#endif  // ROMDELTA_APP_SIDE_OUTPUTS_H_
