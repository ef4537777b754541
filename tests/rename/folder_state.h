// A collection folder for the rename tests: made from a list of entries,
// and read back as one line per entry, so that a test compares the whole
// folder with the state it expects, written by hand.
//
// An entry is "name" (a file whose content is its own original name, so
// that a file's line shows where its content came from: "new.zip=old.zip"),
// "name/" (a folder) or "name@target" (a symbolic link to target). Lines
// come in byte order of their paths: "path=content", "path/", "path@target".
// The record of the renames (romdelta-renames.txt directly in the folder)
// is left out: tests read it on their own.
#ifndef ROMDELTA_TESTS_RENAME_FOLDER_STATE_H_
#define ROMDELTA_TESTS_RENAME_FOLDER_STATE_H_

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Whether this platform (and user) can make symbolic links here.
inline bool canMakeLinks(const std::string& dir) {
  std::error_code error;
  const std::filesystem::path probe = std::filesystem::u8path(dir + "/.link-probe");
  std::filesystem::create_symlink("x", probe, error);
  if (error) return false;
  std::filesystem::remove(probe, error);
  return true;
}

inline void makeEntries(const std::string& dir, const std::vector<std::string>& entries) {
  for (const std::string& e : entries) {
    const size_t at = e.find('@');
    std::error_code error;
    if (!e.empty() && e.back() == '/') {
      std::filesystem::create_directories(std::filesystem::u8path(dir + "/" + e), error);
    } else if (at != std::string::npos) {
      std::filesystem::create_symlink(std::filesystem::u8path(e.substr(at + 1)),
                                      std::filesystem::u8path(dir + "/" + e.substr(0, at)), error);
    } else {
      std::ofstream out(std::filesystem::u8path(dir + "/" + e), std::ios::binary);
      out << e;
    }
  }
}

inline std::string folderState(const std::string& dir) {
  std::vector<std::string> lines;
  const std::filesystem::path root = std::filesystem::u8path(dir);
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::filesystem::path& p = it->path();
    const std::u8string rel8 = p.lexically_relative(root).generic_u8string();
    const std::string rel(rel8.begin(), rel8.end());
    if (rel == "romdelta-renames.txt") continue;
    const auto status = it->symlink_status(error);
    if (status.type() == std::filesystem::file_type::symlink) {
      const std::u8string target = std::filesystem::read_symlink(p, error).generic_u8string();
      lines.push_back(rel + "@" + std::string(target.begin(), target.end()));
      it.disable_recursion_pending();
    } else if (status.type() == std::filesystem::file_type::directory) {
      lines.push_back(rel + "/");
    } else {
      std::ifstream in(p, std::ios::binary);
      std::ostringstream content;
      content << in.rdbuf();
      lines.push_back(rel + "=" + content.str());
    }
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

#endif  // ROMDELTA_TESTS_RENAME_FOLDER_STATE_H_
