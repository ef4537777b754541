// What the first bytes of a RomCenter DAT tell: that it is one, and the
// name in its header.
//
// A RomCenter DAT is INI-like text: sections that open with a line
// "[NAME]" ([CREDITS], [DAT], [EMULATOR], then [GAMES], [RESOURCES] and
// [DISKS], which hold the game lines), and in the first sections lines
// "key=value". A file is one when its first character that is not a blank
// (space, tab, CR, LF), after an optional UTF-8 byte-order mark, is "["
// and the text up to the next "]" is one of those six section names, in
// any case; no listinfo or XML listing begins so.
//
// The header name is the value of the "name" key of [DAT], else of
// [CREDITS], else the "description" of [DAT], else of [CREDITS] (keys in
// any case, blanks around key and value left out), looked for up to the
// first section of game lines; "" when there is none. A value that is not
// valid UTF-8 is Windows-1252 text and comes back as UTF-8.
#ifndef ROMDELTA_LISTING_ROMCENTER_ROMCENTER_HEAD_H_
#define ROMDELTA_LISTING_ROMCENTER_ROMCENTER_HEAD_H_

#include <cstddef>
#include <string>
#include <string_view>

// The section a "[NAME]" line opens.
enum class RomCenterSection { kNone, kCredits, kDat, kEmulator, kGames, kDisks, kOther };

// Whether a section name is RESOURCES (in any case): its games are BIOS sets.
bool isRomCenterResources(std::string_view name);

// The section of that name (the text between "[" and "]"), in any case:
// [GAMES] and [RESOURCES] are kGames; a name of no section is kOther.
RomCenterSection romCenterSectionOf(std::string_view name);

// The bytes after the "[" that decide: the longest name and its "]".
constexpr size_t kRomCenterSectionBytes = 10;

// Whether the first bytes of a file are those of a RomCenter DAT.
bool isRomCenterStart(std::string_view firstBytes);

// The header name in the first bytes of a RomCenter DAT.
std::string romCenterHeaderName(std::string_view firstBytes);

#endif  // ROMDELTA_LISTING_ROMCENTER_ROMCENTER_HEAD_H_
