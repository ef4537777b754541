// Naming a member of an archive: the user writes the archive as if it
// were a folder, "old.7z/DATs/MAME 0.284 (arcade).dat".
//
// A path that names no file, but whose leading part names a file (not a
// folder), names the member at the rest of the path: the leading parts
// are tried from the shortest, every one that is a folder is passed, and
// the first that is a file ends the search. Whether that file is an
// archive holding such a member is for the archive reader to tell.
//
// Member names are compared as the archive stores them, less a leading
// "./" or "/" (tar archives made of "." store "./name"), so the name a
// listing of the archive shows is the name to give.
#ifndef ROMDELTA_INPUT_MEMBER_PATH_H_
#define ROMDELTA_INPUT_MEMBER_PATH_H_

#include <string>
#include <string_view>

struct MemberPath {
  std::string file;    // the file to open
  std::string member;  // the member named in it, empty when none
};

// Splits a path that names no file into its leading file and the member
// path. Returns false, leaving `out` alone, when no leading part of the
// path is a file.
bool splitMemberPath(std::string_view path, MemberPath& out);

// A member's name as it is shown and compared (see above).
std::string_view memberNameOf(std::string_view stored);

#endif  // ROMDELTA_INPUT_MEMBER_PATH_H_
