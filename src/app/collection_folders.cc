// See collection_folders.h. Each DIR's names are appended to the one
// buffer as the system gives them (readFolderEntries: a folder's name ends
// in "/"); the set names are found once all are read, so that no view
// points into a buffer that grows later, then sorted and made unique.
#include "app/collection_folders.h"

#include <algorithm>
#include <cstdio>

#include "rename/rename.h"
#include "report/utf8_sequence.h"
#include "system/folder_entries.h"

namespace {

// Only the letters of the name are lowered, so extension must be passed in lower case:
// "Pacman.ZIP" ends with ".zip", but nothing would ever match ".ZIP".
bool endsWithLetters(std::string_view name, std::string_view extension) {
  if (name.size() < extension.size()) return false;
  const std::string_view end = name.substr(name.size() - extension.size());
  for (size_t i = 0; i < end.size(); ++i) {
    char c = end[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != extension[i]) return false;
  }
  return true;
}

// The set an entry names, or empty when it names none.
std::string_view setOfEntry(std::string_view entry) {
  std::string_view set;
  if (!entry.empty() && entry.back() == '/') {
    set = entry.substr(0, entry.size() - 1);
  } else if (endsWithLetters(entry, ".zip")) {
    set = entry.substr(0, entry.size() - 4);
  } else if (endsWithLetters(entry, ".7z")) {
    set = entry.substr(0, entry.size() - 3);
  } else {
    return {};
  }
  // A bare ".zip" or "/" leaves set empty here, and an empty result is what findNames takes as no
  // set, so such an entry drops out either way.
  if (unsafeNameReason(set, windowsNameRules()) || !isValidUtf8(set)) return {};
  return set;
}

void readEntries(const char* path, CollectionNames& c) {
  std::string message;
  const size_t before = c.text.size();
  // A failed read may already have appended some names; cutting back to the old length keeps the
  // earlier folders' names and drops the partial ones.
  if (!readFolderEntries(path, c.text, message)) c.text.resize(before);
}

// Finds the set names of the buffer, sorted, each once.
void findNames(CollectionNames& c) {
  c.caseBlind = folderNamesCaseBlind();
  c.names.clear();
  const std::string_view text = c.text;
  // Relies on each name's closing NUL: were the last one missing, find would give npos, end + 1
  // would wrap to 0 and the loop would start over.
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\0', at);
    const std::string_view set = setOfEntry(text.substr(at, end - at));
    if (!set.empty()) c.names.push_back(set);
    at = end + 1;
  }
  const bool caseBlind = c.caseBlind;
  std::sort(c.names.begin(), c.names.end(),
            [&](std::string_view a, std::string_view b) { return compareSetNames(a, b, caseBlind) < 0; });
  // unique drops only neighbours, so it must use the same comparison as the sort. When case is
  // ignored, which spelling of a set survives is not fixed, as std::sort is not stable.
  c.names.erase(std::unique(c.names.begin(), c.names.end(),
                            [&](std::string_view a, std::string_view b) {
                              return compareSetNames(a, b, caseBlind) == 0;
                            }),
                c.names.end());
}

// n with a comma between each group of three digits.
std::string grouped(int64_t n) {
  std::string digits = std::to_string(n);
  // Working from the right keeps the positions still to come valid: 1234567 gets a comma at 4,
  // then at 1, giving 1,234,567; with three digits or fewer the loop never runs.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), 1, ',');
  return digits;
}

}  // namespace

int checkCollectionFolders(const std::vector<const char*>& dirs) {
  int failures = 0;
  std::string message;
  for (const char* dir : dirs) {
    if (entryKind(dir) == EntryKind::kNone) {
      std::printf("Error opening %s: no such folder\n", dir);
    } else if (!isFolder(dir)) {
      std::printf("Error opening %s: not a folder\n", dir);
    } else if (!canReadFolder(dir, message)) {
      std::printf("Error reading %s: %s\n", dir, message.c_str());
    } else {
      // A folder that passes skips the count below, which the three failing branches share; the
      // loop goes on after a failure, so one run reports every bad DIR.
      continue;
    }
    ++failures;
  }
  return failures;
}

int readCollection(const std::vector<const char*>& dirs, CollectionNames& collection, std::string& held) {
  collection = CollectionNames();
  int failures = 0;
  std::string message;
  for (const char* dir : dirs) {
    const size_t before = collection.text.size();
    if (readFolderEntries(dir, collection.text, message)) continue;
    collection.text.resize(before);
    // The line is held rather than printed, so the caller decides when it reaches the console.
    held.append("Error reading ").append(dir).append(": ").append(message).append("\n");
    ++failures;
  }
  findNames(collection);
  return failures;
}

void readListingCollection(const std::vector<const char*>& dirs, std::string_view folder,
                           CollectionNames& collection) {
  collection = CollectionNames();
  std::string path;
  for (const char* dir : dirs) {
    path.assign(dir);
    // "sets" and "sets/" both lead to "sets/" plus the folder name.
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path.append(folder);
    if (isFolder(path.c_str())) readEntries(path.c_str(), collection);
  }
  findNames(collection);
}

CollectionView collectionView(const CollectionNames& collection, bool additionsLeftOut) {
  CollectionView view;
  // The names still point into collection.text, so the collection must outlive the view and must
  // not be read anew while the view is in use.
  view.names = collection.names;
  view.caseBlind = collection.caseBlind;
  view.additionsLeftOut = additionsLeftOut;
  return view;
}

std::string collectionText(const CollectionCounts& counts, size_t folders) {
  std::string line = "Collection: " + grouped(counts.present) + " of " + grouped(counts.sets) + " sets present (";
  line += std::to_string(folders);
  // Only exactly 1 takes the singular; 0 gives "0 folders".
  line += folders == 1 ? " folder)" : " folders)";
  return line;
}

void printCollectionLine(const CollectionCounts& counts, size_t folders) {
  std::printf("%s\n", collectionText(counts, folders).c_str());
}
