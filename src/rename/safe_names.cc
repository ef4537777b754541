// The names rules of the renames (rename.h): which entries belong to a
// game, which names are unsafe, and the folder of a listing.
//
// An unsafe name could leave DIR ("..", a "/" or "\"), name DIR itself
// (empty, "."), be cut short by the system (a NUL) or, on Windows, be
// refused or taken for a device: the characters < > : " | ? * and those
// below 32, and CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9 with or without
// an extension, in any case, as well as a name ending in a dot or blank,
// which Windows cuts off.
#include <cstring>

#include "rename/rename.h"

namespace {

bool isAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameLetters(std::string_view a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != b[i]) return false;
  return true;
}

bool windowsDeviceName(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (const char* device : {"con", "prn", "aux", "nul"})
    if (sameLetters(stem, device)) return true;
  if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9')
    return sameLetters(stem.substr(0, 3), "com") || sameLetters(stem.substr(0, 3), "lpt");
  return false;
}

TextSpan keep(RenameRequests& r, std::string_view text) {
  TextSpan s{static_cast<uint32_t>(r.text.size()), static_cast<uint32_t>(text.size())};
  r.text.append(text);
  return s;
}

}  // namespace

void addGameRename(RenameRequests& r, std::string_view oldFolder, std::string_view oldName,
                   std::string_view newFolder, std::string_view newName) {
  GameRename g;
  g.oldFolder = keep(r, oldFolder);
  g.oldName = keep(r, oldName);
  g.newFolder = keep(r, newFolder);
  g.newName = keep(r, newName);
  r.games.push_back(g);
}

void addFolderRename(RenameRequests& r, std::string_view oldFolder, std::string_view newFolder) {
  FolderRename f;
  f.oldFolder = keep(r, oldFolder);
  f.newFolder = keep(r, newFolder);
  r.folders.push_back(f);
}

std::string_view listingFolderName(std::string_view key) {
  const size_t slash = key.rfind('/');
  if (slash != std::string_view::npos) key.remove_prefix(slash + 1);
  if (key.size() > 4 && (sameLetters(key.substr(key.size() - 4), ".dat") ||
                         sameLetters(key.substr(key.size() - 4), ".xml")))
    key.remove_suffix(4);
  return key;
}

const char* unsafeNameReason(std::string_view name, bool windowsRules) {
  if (name.empty()) return "unsafe name: empty";
  if (name == "." || name == "..") return "unsafe name: . or ..";
  if (name.find('/') != std::string_view::npos) return "unsafe name: holds /";
  if (name.find('\\') != std::string_view::npos) return "unsafe name: holds \\";
  if (name.find('\0') != std::string_view::npos) return "unsafe name: holds a NUL";
  if (!windowsRules) return nullptr;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 32 || std::strchr("<>:\"|?*", c))
      return "unsafe name: a character Windows forbids";
  if (name.back() == '.' || name.back() == ' ') return "unsafe name: ends in a dot or blank on Windows";
  if (windowsDeviceName(name)) return "unsafe name: a Windows device name";
  return nullptr;
}

bool entryOfGame(std::string_view entry, std::string_view name, std::string_view& extension) {
  if (entry.size() < name.size() || entry.substr(0, name.size()) != name) return false;
  extension = entry.substr(name.size());
  if (extension.empty()) return true;
  if (extension.size() < 2 || extension[0] != '.') return false;
  for (size_t i = 1; i < extension.size(); ++i)
    if (!isAsciiAlnum(extension[i])) return false;
  return true;
}
