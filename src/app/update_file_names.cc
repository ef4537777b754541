// See update_file_names.h. A pair's datafile is KEY.dat below DIR: the
// key's folders as folders (empty, "." and ".." parts left out, so that it
// never leaves DIR), and a final ".dat" or ".xml" of the key, in any case,
// left out first, so that "Game Gear.dat" gives "Game Gear.dat" and
// "mame.xml" "mame.dat". Every pair is named, changed or not, in key
// order, so a name never depends on which pairs changed. Names are
// compared without regard to ASCII case (a Windows folder holds one of
// "A.dat" and "a.dat"); a name already given goes to the first pair only.
// A later pair whose name is taken keeps its whole key (KEY.dat with the
// ".dat" or ".xml" kept: "Game Gear.xml.dat"), and when that is taken as
// well, gets " (2)", " (3)"... before ".dat", the first number free.
#include "app/update_file_names.h"

#include <set>

namespace {

// The key's parts below updateDir, joined by "/".
std::string pathBelow(const std::string& updateDir, const std::string& key) {
  std::string path = updateDir;
  size_t at = 0;
  while (at <= key.size()) {
    size_t end = key.find('/', at);
    if (end == std::string::npos) end = key.size();
    const std::string part = key.substr(at, end - at);
    if (!part.empty() && part != "." && part != "..") {
      if (!path.empty() && path.back() != '/') path.push_back('/');
      path += part;
    }
    at = end + 1;
  }
  return path;
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string folded(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

// The path without a final ".dat" or ".xml" (any case) of its last part,
// unless that would leave the last part empty.
std::string withoutListingExtension(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  if (path.size() < nameAt + 5) return path;
  const std::string tail = folded(path.substr(path.size() - 4));
  return tail == ".dat" || tail == ".xml" ? path.substr(0, path.size() - 4) : path;
}

}  // namespace

std::vector<std::string> updateDatafilePaths(const std::string& updateDir,
                                             const std::vector<ListingPair>& pairs) {
  std::vector<std::string> paths(pairs.size());
  std::set<std::string> given;  // folded
  const auto take = [&](const std::string& path) { return given.insert(folded(path)).second; };
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].status != PairStatus::kPaired) continue;
    const std::string whole = pathBelow(updateDir, pairs[i].key);
    const std::string shorter = withoutListingExtension(whole);
    if (take(shorter + ".dat")) {
      paths[i] = shorter + ".dat";
    } else if (take(whole + ".dat")) {
      paths[i] = whole + ".dat";
    } else {
      for (unsigned n = 2;; ++n) {
        const std::string numbered = shorter + " (" + std::to_string(n) + ").dat";
        if (take(numbered)) {
          paths[i] = numbered;
          break;
        }
      }
    }
  }
  return paths;
}
