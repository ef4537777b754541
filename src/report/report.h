// The report: titled sections written to the log file.
//
// A section is a header line, a blank line, its body and a blank line; a
// section that selects nothing writes nothing. Summary sections
// (writeChangeSection) show each selected GameChange with its game lines and
// either ROM lines (verbose) or a Changes line; a GameChange is selected
// when its flags share a bit with the section's mask. Set-type sections
// list the ZIPs to rebuild (writeRebuildList) and the games that need new
// ROM files (writeGameList), as the set-type records hold them
// (set_type_result.h). The update datafile (writeUpdateDatafile) holds, as
// XML a ROM manager reads, the ROMs that two summary sections name: all
// those of the added games, and the added ROMs that verbose mode lists;
// with disks asked for, also the disks whose SHA1 the old listing lacks.
// With disks asked for, the "CHD changes" section (writeChdSection) shows
// the GameDiskChanges and, for a set type, the CHD lists (buildChdLists).
//
// This folder (report) writes the log's sections from the comparison's
// changes. It uses the comparison's records (compare) and the listing
// records (listing/dat), nothing else.
#ifndef ROMDELTA_REPORT_REPORT_H_
#define ROMDELTA_REPORT_REPORT_H_

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include <vector>

#include "compare/compare.h"
#include "report/report_plan.h"
#include "report/set_type_result.h"

// Whether the verbose summary section of this mask shows the RomChange as
// an added ROM.
inline bool showsAddedRom(uint32_t mask, const RomChange& r) {
  return (r.flags & mask & (CHG_ROM_ADDED | CHG_PARENT_ROM_ADDED)) != 0;
}

// The RomChange flags under which a ROM change has an old ROM (renames,
// merge changes, removals) and a new ROM (renames, merge changes,
// additions): the ROM states a verbose section shows.
constexpr uint32_t kOldRomFlags = CHG_ROM_RENAMED | CHG_PARENT_ROM_RENAMED | CHG_ROM_REMOVED |
                                  CHG_PARENT_ROM_REMOVED | CHG_MERGE_ADDED | CHG_MERGE_REMOVED;
constexpr uint32_t kNewRomFlags = CHG_ROM_RENAMED | CHG_PARENT_ROM_RENAMED | CHG_MERGE_ADDED |
                                  CHG_MERGE_REMOVED | CHG_ROM_ADDED | CHG_PARENT_ROM_ADDED;

// The lines of a summary section (the log's and the web page's): two game
// lines (old and new) for a rename or a parent change, one for an addition
// or a removal, the old game's alone otherwise; with -v, the old state of
// every ROM change that has one and the new state of renames and merge
// changes (an added ROM is shown only where additions are); without -v, the
// Changes line of the kinds that have words.
constexpr uint32_t kTwoGameLines = CHG_GAME_RENAMED | CHG_PARENT_CHANGED;
constexpr uint32_t kAddedOrRemoved = CHG_GAME_ADDED | CHG_GAME_REMOVED;
constexpr uint32_t kOldRomShown = kOldRomFlags;
constexpr uint32_t kNewRomShown = kNewRomFlags & ~(CHG_ROM_ADDED | CHG_PARENT_ROM_ADDED);
constexpr uint32_t kAllChangeWords = 0x77C0;

// A kind of change: its flag bits, its words on the log's Changes line
// (none for the game-level kinds, which the game lines show), its name in
// the JSON report.
struct ChangeKind {
  uint32_t bits;
  const char* logWord;
  const char* name;
};

// Every kind, game-level first, then the ROM kinds in the Changes line's
// order, then the disk kinds.
inline constexpr ChangeKind kChangeKinds[] = {
    {CHG_GAME_REMOVED, nullptr, "removed"},
    {CHG_GAME_ADDED, nullptr, "added"},
    {CHG_GAME_RENAMED, nullptr, "renamed"},
    {CHG_PARENT_CHANGED, nullptr, "parent-changed"},
    {CHG_ROM_RENAMED, "ROM renames", "rom-renames"},
    {CHG_PARENT_ROM_RENAMED, "ROM renames (in parent)", "parent-rom-renames"},
    {CHG_ROM_REMOVED, "ROM removals", "rom-removals"},
    {CHG_PARENT_ROM_REMOVED, "ROM removals (in parent)", "parent-rom-removals"},
    {CHG_ROM_ADDED, "ROM additions", "rom-additions"},
    {CHG_PARENT_ROM_ADDED, "ROM additions (in parent)", "parent-rom-additions"},
    {CHG_MERGE_ADDED | CHG_MERGE_REMOVED, "ROM merge details", "rom-merge-details"},
    // The disk kinds (GameDiskChange and DiskChange flags only), in the CHD
    // section's Changes line order.
    {CHG_DISK_RENAMED, "CHD renames", "chd-renames"},
    {CHG_DISK_REMOVED, "CHD removals", "chd-removals"},
    {CHG_DISK_MERGE_CHANGED, "CHD merge details", "chd-merge-details"},
    {CHG_DISK_CHANGED, "CHD changes", "chd-changes"},
    {CHG_DISK_ADDED, "CHD additions", "chd-additions"},
};

// Every disk kind's bits.
constexpr uint32_t kDiskKinds =
    CHG_DISK_RENAMED | CHG_DISK_REMOVED | CHG_DISK_MERGE_CHANGED | CHG_DISK_CHANGED | CHG_DISK_ADDED;

// The mark of an added ROM: none, no good dump (CRC "00000000": "just
// ignore"), or a CRC that some ROM of the old listing has ("already in
// MAME"), looked up in the old listing's ROM index.
enum class AddedRomMark { kNone, kJustIgnore, kAlreadyInOld };
AddedRomMark addedRomMark(std::span<const RomIndexEntry> oldRomIndex, const Rom& rom);

// Writes the header line for the title, centred in dashes to 79 characters,
// and one blank line.
void writeSectionHeader(FILE* log, std::string_view title);

// How many bytes of a description a line cut to width bytes shows: all of
// a description of at most width bytes; else width, less the first bytes
// of a character the cut would split when the description is valid UTF-8
// as a whole. ASCII descriptions and those that are not valid UTF-8 are cut
// at width bytes.
size_t descriptionCutLength(std::string_view description, size_t width);

// Appends the game line of a game to out: the description cut to 41 bytes
// (descriptionCutLength), " [name: ", the name, " - parent: " and the
// parent name for a clone, "]".
void appendGameLine(std::string& out, const Game& game);

// Appends the ROM line of a ROM to out:
// "rom ( name N[ merge M] size S crc C )".
void appendRomLine(std::string& out, const Rom& rom);

// One summary section. romIndex is the old listing's ROM index, searched for
// the CRC text of each added ROM shown; it may be empty.
void writeChangeSection(FILE* log, uint32_t mask, std::string_view title,
                        std::span<const RomIndexEntry> romIndex, const Changes& changes,
                        bool verbose);

// Writes the rebuild list under its title, each line "description [rebuild
// name.zip]" with the description cut to 56 bytes (descriptionCutLength);
// nothing when it is empty.
void writeRebuildList(FILE* log, std::string_view title, const std::vector<RebuildEntry>& entries);

// Writes a set-type game list under its title: the game line of each
// entry's new game, in the list's order; nothing when it is empty.
void writeGameList(FILE* log, std::string_view title, const std::vector<GameListEntry>& entries,
                   const Changes& changes);

// Writes the update datafile: an XML <datafile> whose header names the base
// names of the two listing paths, and one <game> per new game that needs ROM
// files: every ROM of an added game, and the added ROMs that verbose mode
// lists under a game requiring additional ROMs. ROMs whose CRC text is
// "00000000" or empty are left out, and so is a game left without ROMs.
// Games come in name order, each once, its ROMs in ROM order, each once.
// Given the old listing (disks asked for), every game also lists, after
// its ROMs, as <disk name="N" sha1="S"/>, its disks whose SHA1 no disk of
// the old listing has, in disk order, each once, and a game that needs only
// disks is written too. May throw std::bad_alloc.
void writeUpdateDatafile(FILE* out, std::string_view oldPath, std::string_view newPath,
                         const Dat& newDat, const Changes& changes, const Dat* oldDat = nullptr,
                         const SetTypeResult* sets = nullptr);

// How a collection stores its CHDs, for the lists the CHD section ends
// with: no lists (a summary report); every disk in its game's folder
// (the non-merged sets: -n, -n --separate-bios, -f); a disk with a merge
// name in its parent's folder only, under the merge name (split and merged
// sets).
enum class ChdLayout { kNoLists, kOwnFolders, kMergedInParent };

// The layout of a report mode: no lists for the summary report.
inline ChdLayout chdLayoutFor(SetType setType) {
  return setType == SET_NONE          ? ChdLayout::kNoLists
         : isNonMerged(setType) ? ChdLayout::kOwnFolders
                                : ChdLayout::kMergedInParent;
}

// The order of the CHD section: the positions of the GameDiskChanges in
// byte order of their game's new name (a removed game's old name), games
// of one name in the order the comparison made them.
std::vector<uint32_t> chdSectionOrder(const Changes& changes);

// Appends the disk line of a disk to out:
// "disk ( name N[ merge M][ sha1 S] )", the SHA1 left out when it is empty
// (an undumped disk).
void appendDiskLine(std::string& out, const Disk& disk);

// The "CHD changes" section (chd_section.cc): each GameDiskChange in byte
// order of its game's new name (a removed game's old name) with its game
// lines, its Changes line and, with showDisks, its disk lines; then, for a
// set-type layout, the lists of CHD paths to get, to rename or move and no
// longer needed. Writes nothing when there are neither disk changes nor
// list entries.
// Given `lists`, made already (buildChdLists, then perhaps cut to a
// collection), writes those rather than the listings' own.
struct ChdLists;
void writeChdSection(FILE* log, const Dat& oldDat, const Dat& newDat, const Changes& changes,
                     bool showDisks, ChdLayout layout, const ChdLists* lists = nullptr);

// The three CHD lists of a layout (chd_lists.cc), from every disk of
// both listings that has a SHA1: the paths the new listing needs whose
// SHA1 the old collection lacks ("CHDs to get"), "old -> new" for each
// path needed whose SHA1 the old collection holds elsewhere only ("CHDs to
// rename or move", from the first old path of that SHA1), and the old
// paths whose SHA1 no new path needs ("CHDs no longer needed"). Each is
// its lines, each ending in a line feed, in byte order, each once.
struct ChdLists {
  std::string toGet;
  std::string toMove;
  std::string notNeeded;
};

// Fills the lists; all stay empty for ChdLayout::kNoLists. May throw
// std::bad_alloc.
void buildChdLists(const Dat& oldDat, const Dat& newDat, ChdLayout layout, ChdLists& lists);

// The lists a report shows beside its changes, made once before any
// writer so that the log, the JSON report and every later writer show the
// same (and, with a collection, cut to it once, collection_filter.h): the
// set-type records (set_type_result.h), and with the disks the CHD lists.
struct ReportLists {
  SetTypeResult sets;
  ChdLists chd;
};

// Fills the lists of the mode: the set-type records, and with withDisks
// the CHD lists. May throw std::bad_alloc.
void buildReportLists(SetType setType, bool withDisks, const Dat& oldDat, const Dat& newDat,
                      const Changes& changes, ReportLists& lists);

// Whether the update datafile of these changes holds a game: whether the
// collection lacks any ROM file (with oldDat: or disk) for the new listing.
bool updateDatafileHasGames(const Dat& newDat, const Changes& changes,
                            const Dat* oldDat = nullptr, const SetTypeResult* sets = nullptr);

// Writes the JSON report (json_report.cc) of the comparison in this mode.
// May throw std::bad_alloc.
// withDisks (-d): the disks were compared, and the report holds their
// changes and, in a set-type mode, the CHD lists.
void writeJsonReport(FILE* out, const SetTypeResult& sets, bool verbose, const Dat& oldDat,
                     const Dat& newDat, const Changes& changes, bool withDisks = false,
                     const ChdLists* chdLists = nullptr);

// Appends value to out as UTF-8: each valid UTF-8 sequence (shortest form,
// no surrogate, at most U+10FFFF) as it is, each byte that does not begin
// one as its ISO-8859-1 character.
void appendUtf8Text(std::string& out, std::string_view value);

// Appends value to out as XML character data, fit for element content and
// for a double-quoted attribute: & < > " as entities, tab, line feed and
// carriage return as character references, each byte that does not begin
// a valid UTF-8 sequence as its ISO-8859-1 character, and every character
// that XML 1.0 does not allow (the other control characters, U+FFFE and
// U+FFFF) as U+FFFD.
void appendXmlText(std::string& out, std::string_view value);

#endif  // ROMDELTA_REPORT_REPORT_H_
