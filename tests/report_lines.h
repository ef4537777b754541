// Reading a log back in the tests that check real data against it: its
// lines, and the game lines ("description [name: n]" or "description
// [name: n - parent: p]", perhaps behind "< " or "> ").
#ifndef ROMDELTA_TESTS_REPORT_LINES_H_
#define ROMDELTA_TESTS_REPORT_LINES_H_

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

inline bool isGameLine(std::string_view line) {
  return !line.empty() && line.back() == ']' && line.find(" [name: ") != std::string_view::npos;
}

// The name a game line shows (not its parent's).
inline std::string gameName(std::string_view line) {
  std::string_view rest = line.substr(line.rfind(" [name: ") + 8);
  rest.remove_suffix(1);
  return std::string(rest.substr(0, rest.find(" - parent: ")));
}

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

#endif  // ROMDELTA_TESTS_REPORT_LINES_H_
