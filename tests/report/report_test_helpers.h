// Helpers for the report tests: capturing what a writer sends to the log
// (a stream over memory, compared byte for byte), building listing text from
// small game blocks, loading two listings through the real loader and
// matcher, and building expected header lines from dash counts worked out
// by hand.
#ifndef ROMDELTA_TESTS_REPORT_REPORT_TEST_HELPERS_H_
#define ROMDELTA_TESTS_REPORT_REPORT_TEST_HELPERS_H_

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "compare/compare.h"
#include "memory_file.h"
#include "listing/listing.h"
#include "report/report.h"

namespace report_test {

// Everything that write sends to its stream, as bytes.
inline std::string captureLog(const std::function<void(FILE*)>& write) {
  bool ok = false;
  std::string text = captureWrites(write, ok);
  return ok ? text : "<no stream to capture the log>";
}

// An expected header line: left dashes, blank, title, blank, right dashes,
// line end and the blank line after it.
inline std::string headerLine(int leftDashes, std::string_view title, int rightDashes) {
  return std::string(leftDashes, '-') + " " + std::string(title) + " " +
         std::string(rightDashes, '-') + "\n\n";
}

// One game block of a listinfo file. Each ROM is the inside of its
// "rom ( ... )" statement, e.g. "name a.bin size 1 crc 12345678".
inline std::string gameBlock(std::string_view name, std::string_view description,
                             std::string_view cloneof, std::initializer_list<std::string_view> roms) {
  std::string text = "game (\n\tname " + std::string(name) + "\n";
  text += "\tdescription \"" + std::string(description) + "\"\n";
  if (!cloneof.empty()) text += "\tcloneof " + std::string(cloneof) + "\n";
  for (std::string_view rom : roms) text += "\trom ( " + std::string(rom) + " )\n";
  text += ")\n\n";
  return text;
}

// Two listings loaded and matched; the changes refer into both Dats.
struct LoadedPair {
  Dat oldDat;
  Dat newDat;
  Changes changes;
};

inline std::unique_ptr<LoadedPair> loadPair(std::string_view oldText, std::string_view newText) {
  auto pair = std::make_unique<LoadedPair>();
  parseListing(pair->oldDat, oldText);
  parseListing(pair->newDat, newText);
  matchGames(pair->oldDat, pair->newDat, pair->changes);
  return pair;
}

}  // namespace report_test

#endif  // ROMDELTA_TESTS_REPORT_REPORT_TEST_HELPERS_H_
