// The key a listing of a pack is known by, so that the two releases' copies
// of one listing meet although their file names carry a date or a version.
//
// A software list's key is its name. Any other listing's key is its path
// inside the pack, with the top folder that every listing of its side
// shares left out (one folder: a pack unpacked as "hash-0.228/..." meets
// one unpacked as "hash-0.251/..."), and with every parenthesised or
// bracketed group of the file name (the path's last part) that holds a
// date or a version left out, with the blanks before it (after it, when it
// opens the name). Folders of the path are kept as they are.
//
// A group holds a date or a version when its whole content is an optional
// word of letters and hyphens written right before the digits ("v",
// "TOSEC-v"), then a run of digits with "-", ".", "_" or spaces between
// them, ending in a digit, then optionally "_" and a word of letters
// ("_CM"); and the run either follows such a word, has a separator between
// two digits, or has four digits or more. So "(20210823-014702)",
// "(v1.0.0.03)", "(TOSEC-v2021-07-25_CM)", "(2023-06-12 12-34-56)",
// "[1999]" and "(0.251)" go, while "(USA)", "(Disc 1)", "(3DO)" and "(1)"
// stay. A group of digits alone goes as well when the next group, after
// blanks, is a date (a date or version group that begins with a digit):
// the game count of "Sony - PlayStation - Datfile (894) (2023-02-27
// 16-08-28).dat" goes with its date, while "Compilation (2).dat" keeps
// its "(2)".
#ifndef ROMDELTA_PACK_PACK_KEY_H_
#define ROMDELTA_PACK_PACK_KEY_H_

#include <string>
#include <string_view>
#include <vector>

// Whether the content of a bracketed group (without its brackets) is a
// date or a version.
bool isDateOrVersion(std::string_view content);

// The file name with its date and version groups left out.
std::string fileNameKey(std::string_view fileName);

// The length of the top folder (with its "/") that every path shares, or 0
// when they do not all lie below one folder (or there are none).
size_t sharedTopFolder(const std::vector<std::string_view>& paths);

// The key of a listing at this path inside its pack (the shared top folder
// already left out): its folders, then fileNameKey of its file name.
std::string pathKey(std::string_view path);

#endif  // ROMDELTA_PACK_PACK_KEY_H_
