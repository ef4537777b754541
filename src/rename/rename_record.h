// The record of the renames in a collection folder: the file
// romdelta-renames.txt (kRenameRecordName) directly in each DIR that -r
// renames in, holding every plan carried out there and how far each got,
// so that a run killed at any point is finished exactly as planned and a
// second run with the same two listings renames no entry twice.
//
// Text, one item a line, fields separated by tabs, each field with "%",
// tab, line feed and carriage return written as %25, %09, %0A and %0D, and
// a last field of eight lower-case hexadecimal digits: the CRC-32 of the
// line's bytes before the tab that starts it, so that a damaged line is
// told from a sound one:
//   romdelta-renames  1                  the first line: the form's version
//   plan     OLD  NEW                    a run's plan begins: the digests of
//                                        its two listings
//   folder   PATH                        step: a listing folder to make
//   move     FROM  TO  OLD               step: a rename; OLD (empty when this
//                                        move ends at a temporary name) is
//                                        the entry's name before the run
//   planned  N                           the plan's N steps are all written
//   done     K                           step K (counted from 1 over the
//   refused  K                           steps of every plan in the file)
//   back     K                           was made; was refused; its entry is
//                                        under OLD again (back from the
//                                        temporary name, or it never left)
// Paths are below DIR, "/" between a listing folder and its entry, and
// each part a safe name (safe_names.cc). A plan and its steps are written
// and flushed to the disk before its first rename, each mark after its
// step and before the next rename, so that at most one step is in doubt
// after an interruption: the first unmarked one (rename_run.cc).
//
// The file is read as far as it is sound: reading stops at the first line
// that is damaged, cut short, of an unknown kind or version, naming a step
// that no plan holds or a path that is not safe, and a plan without its
// "planned" line counts for nothing (no rename was made after it).
#ifndef ROMDELTA_RENAME_RENAME_RECORD_H_
#define ROMDELTA_RENAME_RENAME_RECORD_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "rename/rename.h"

constexpr int kRenameRecordVersion = 1;

enum class StepMark : uint8_t { kNone, kDone, kRefused, kBack };

struct RecordStep {
  bool makeFolder = false;
  StepMark mark = StepMark::kNone;
  TextSpan from, to, old;  // in RenameRecord::text; a folder: `to` only
};

struct RecordPlan {
  TextSpan oldDigest, newDigest;
  uint32_t first = 0, count = 0;  // its steps in RenameRecord::steps
};

struct RenameRecord {
  std::string text;
  std::vector<RecordPlan> plans;
  std::vector<RecordStep> steps;
  std::string sound;    // the file's bytes up to the first unsound line
  bool whole = true;    // every byte of the file was sound (or there is no file)
  bool exists = false;
  int64_t damagedLine = 0;  // the first unsound line, counted from 1; 0: none
};

// Reads the record at path (none: an empty record). False with the
// system's message when it exists but cannot be read.
bool readRenameRecord(const std::string& path, RenameRecord& r, std::string& message);

// Parses a record's bytes (readRenameRecord's second half).
void parseRenameRecord(std::string_view bytes, RenameRecord& r);

// One line of the record, escaped and checked as above, its line feed
// included.
std::string recordLine(std::initializer_list<std::string_view> fields);

// The first line of a record of this version.
std::string recordHeader();

#endif  // ROMDELTA_RENAME_RENAME_RECORD_H_
