// What the tests of -r through the built program share: a listing's game
// line, whether the platform is Windows, the titles of the two sections.
#ifndef ROMDELTA_TESTS_APP_RENAME_RUN_FIXTURES_H_
#define ROMDELTA_TESTS_APP_RENAME_RUN_FIXTURES_H_

#include <string>

namespace rename_run {

inline std::string game(const char* name, const char* description, const char* crc) {
  return std::string("game (\n\tname ") + name + "\n\tdescription \"" + description +
         "\"\n\trom ( name r.bin size 16 crc " + crc + " )\n)\n\n";
}

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

inline const std::string kRenamedTitle =
    "-------------------------------- Renamed files --------------------------------\n\n";
inline const std::string kNotRenamedTitle =
    "--------------------------------- Not renamed ---------------------------------\n\n";

}  // namespace rename_run

#endif  // ROMDELTA_TESTS_APP_RENAME_RUN_FIXTURES_H_
