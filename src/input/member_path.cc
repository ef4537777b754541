// See member_path.h. The file system is asked through std::filesystem, so
// that the same code serves every platform; only the separator and the
// form of the root differ.
#include "input/member_path.h"

#include <filesystem>
#include <system_error>

namespace {

bool isSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\';
#else
  return c == '/';
#endif
}

}  // namespace

bool splitMemberPath(std::string_view path, MemberPath& out) {
  // The root ("/", or a drive's "C:/") is no file to look at: a drive
  // name alone ("C:") is not found by status.
  const size_t root = std::filesystem::path(path).root_path().string().size();
  for (size_t i = root > 1 ? root : 1; i < path.size(); ++i) {
    if (!isSeparator(path[i]) || isSeparator(path[i - 1])) continue;
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(std::filesystem::path(path.substr(0, i)), error);
    if (error || !std::filesystem::exists(status)) return false;
    if (std::filesystem::is_directory(status)) continue;
    size_t rest = i;
    while (rest < path.size() && isSeparator(path[rest])) ++rest;
    out.file = std::string(path.substr(0, i));
    out.member = std::string(path.substr(rest));
    return true;
  }
  return false;
}

std::string_view memberNameOf(std::string_view stored) {
  for (;;) {
    if (stored.starts_with("./"))
      stored.remove_prefix(2);
    else if (stored.starts_with("/"))
      stored.remove_prefix(1);
    else
      return stored;
  }
}
