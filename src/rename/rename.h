// Carrying a collection across renames (-r DIR): after a complete run,
// every entry of DIR named after a renamed game gets the game's new name.
//
// The run hands over its renames as plain records (RenameRequests): each
// renamed game with the folders of its old and new listing (empty in a run
// on one pair, whose entries lie directly in DIR) and, in a run on two
// packs, each renamed listing's folder, with the digests of the two
// listings (or packs) the renames came from. An entry matches a game when
// its name is the old name, or the old name, a dot and an extension of
// ASCII letters and digits; it is renamed to the new name with the same
// extension. Files, folders and links alike: a link is renamed, never
// followed, and no folder that is a link is ever entered.
//
// Each DIR keeps the record of its renames (rename_record.h). A run first
// finishes, in every DIR, what an interrupted run's plan left undone,
// exactly as planned; then each DIR is read once (and each listing folder
// in it that has renames) and the renames planned against what was read
// (rename_plan.h), leaving out every entry that a run with the same two
// listings gave its name: no entry is ever renamed over another, the first
// in the report's order gets a name that two would take, a rename that
// only changes case and renames that wait on each other in a circle go
// through a temporary name, and renames wait for those that free their
// target. The plan is written to the record and flushed to the disk before
// its first rename, and each step marked there once made, before the next.
//
// This folder (rename) uses the system's folder requests (system) and
// nothing else; the program (app) gathers the renames, calls it, and
// writes what it did into the report.
#ifndef ROMDELTA_RENAME_RENAME_H_
#define ROMDELTA_RENAME_RENAME_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The record of the renames, directly in each DIR (rename_record.h), and
// the file a record is written to before it replaces the record.
constexpr const char* kRenameRecordName = "romdelta-renames.txt";
constexpr const char* kRenameRecordNextName = ".romdelta-renames.txt.new";

// Bytes [at, at + size) of a record's text block.
struct TextSpan {
  uint32_t at = 0, size = 0;
};

inline std::string_view spanText(const std::string& text, TextSpan s) {
  return std::string_view(text).substr(s.at, s.size);
}

struct GameRename {
  TextSpan oldFolder, oldName;  // folders empty in a run on one pair
  TextSpan newFolder, newName;
};

struct FolderRename {
  TextSpan oldFolder, newFolder;
};

// What a run asks to carry over, in the report's order.
struct RenameRequests {
  bool inListingFolders = false;  // a pack run: DIR holds a folder per listing
  // The digests of the old and the new listing (or pack) the renames come
  // from, as the record keeps them: a run with the same two renames no
  // entry a run with them renamed.
  std::string oldDigest, newDigest;
  std::string text;
  std::vector<GameRename> games;
  std::vector<FolderRename> folders;
};

void addGameRename(RenameRequests& r, std::string_view oldFolder, std::string_view oldName,
                   std::string_view newFolder, std::string_view newName);
void addFolderRename(RenameRequests& r, std::string_view oldFolder, std::string_view newFolder);

// The folder of a listing in DIR: the last part of its key, without a
// final ".dat" or ".xml" (in any case).
std::string_view listingFolderName(std::string_view key);

enum class RenameOutcome : uint8_t {
  kRenamed,  // (a dry run: would be renamed)
  kTaken,    // the new name is held by another entry
  kUnsafe,   // a name that cannot be used safely; reason says why
  kFailed,   // the system refused; reason holds its message
};

// One entry of a DIR and what became of it.
struct RenamedEntry {
  uint32_t dir = 0;    // position in RenameReport::dirs
  TextSpan from, to;   // paths below DIR, "/" between folder and name
  RenameOutcome outcome = RenameOutcome::kRenamed;
  TextSpan reason;     // kUnsafe, kFailed
};

struct RenameReport {
  bool dryRun = false;
  std::vector<std::string> dirs;  // as given
  std::string text;
  std::vector<RenamedEntry> entries;  // per DIR in order given, each in the report's order
  int64_t renamed = 0;
  int64_t notRenamed = 0;
  int64_t failed = 0;  // of notRenamed: refused by the system
};

// Checks that every DIR is a folder that can be read; prints one line for
// each that is not ("Error opening DIR: ..."). Returns how many are not.
int checkRenameFolders(const std::vector<std::string>& dirs);

// Carries the renames out in every DIR (a dry run: only plans them),
// filling the report. Returns the failures: 1 for each DIR or listing
// folder that could not be read (its line printed; no new plan is then
// carried out in any DIR) and for each DIR whose record could not be read
// or written (its line printed; that DIR gets no renames, or none after
// the write that failed), plus the renames the system refused.
int carryOutRenames(const RenameRequests& requests, const std::vector<std::string>& dirs,
                    bool dryRun, RenameReport& report);

// Why a name cannot be used safely, or null: empty, "." or "..", holding
// "/", "\" or a NUL, and with Windows' rules a character or a device name
// that Windows forbids.
const char* unsafeNameReason(std::string_view name, bool windowsRules);

// The extension that makes `entry` an entry of the game `name` ("" for the
// exact name, ".zip" for "name.zip"), or false when it is no such entry.
bool entryOfGame(std::string_view entry, std::string_view name, std::string_view& extension);

#endif  // ROMDELTA_RENAME_RENAME_H_
