// The journal of the renames (romdelta-renames.log in the current folder),
// written in full before the first rename of a run and replaced by the
// next run with -r.
//
// One step a line, its fields separated by tabs, each field with "%",
// tab, line feed and carriage return written as %25, %09, %0A and %0D so
// that any name fits on its line:
//   romdelta-renames 1
//   folder  DIR  path            a folder made for a moved game
//   rename  DIR  from  to        one rename
//   temp    DIR  from  tmp  to   a rename through a temporary name
// Paths are below DIR, "/" between folder and name. A run reads the
// journal left by the one before only for its temp lines: a temporary name
// that is still there is an entry whose rename was cut short, finished
// before anything else (rename_run.cc). Temp lines of a DIR that the new
// run does not name are written again, so that no journaled temporary
// name is ever forgotten.
#ifndef ROMDELTA_RENAME_RENAME_JOURNAL_H_
#define ROMDELTA_RENAME_RENAME_JOURNAL_H_

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// A temporary name the journal names.
struct JournalTemp {
  std::string dir, from, tmp, to;
};

// Reads the temp lines of the journal at path; none when there is none.
void readJournalTemps(const char* path, std::vector<JournalTemp>& temps);

// Writes one line of fields (escaped as above).
void writeJournalLine(FILE* f, std::initializer_list<std::string_view> fields);

#endif  // ROMDELTA_RENAME_RENAME_JOURNAL_H_
