// The folder requests of the renames (-r) and of the collection (-c): what kind of entry a path is,
// the names a folder holds, making a folder, and renaming an entry without
// ever replacing another.
//
// renameNoReplace is the one way the program renames: the target's
// absence is checked by the system in the same step as the rename, so
// that another program creating the target at the same moment still keeps
// its file. Each rename that succeeds is counted; tests set
// Refusals::renamesBeforeEnd (system.h) to end the process at once after
// that many, as a kill would, and Refusals::endBeforeRename to end it just
// before one, and so check that an interrupted run loses nothing. Paths and names are UTF-8 (wide names on Windows); the system's
// messages come back as text for the report.
//
// The platform's own calls are in folder_entries_posix.cc and
// folder_entries_windows.cc, one of which the build takes.
#ifndef ROMDELTA_SYSTEM_FOLDER_ENTRIES_H_
#define ROMDELTA_SYSTEM_FOLDER_ENTRIES_H_

#include <cstdint>
#include <string>
#include <vector>

enum class EntryKind { kNone, kFolder, kLink, kOther };

// What the path names, a link taken as itself (never followed).
EntryKind entryKind(const char* path);

// Whether the path names a folder, a link followed.
bool isFolder(const char* path);

// The names in a folder ("." and ".." left out), in the system's order,
// each ended by a NUL in `names`. Returns false, with the system's message
// in `message`, when the folder cannot be read.
bool readFolderNames(const char* path, std::string& names, std::string& message);

// Whether the folder can be opened for reading its names; else false,
// with the system's message in `message`.
bool canReadFolder(const char* path, std::string& message);

// The same, each folder's name (a link to a folder followed) ended by a
// "/" before its NUL, which no name can hold: what the collection (-c)
// reads, once per folder, holding nothing but the names.
bool readFolderEntries(const char* path, std::string& names, std::string& message);

enum class RenameResult { kDone, kTaken, kFailed };

// Renames `from` to `to` unless `to` exists (kTaken). kFailed sets
// `message` to the system's reason.
RenameResult renameNoReplace(const char* from, const char* to, std::string& message);

// Makes the folder. True when it was made or is there; else `message`.
bool makeFolder(const char* path, std::string& message);

// Whether the platform's folders tell names apart by case: not on Windows,
// whose file systems find "PACMAN.ZIP" for "pacman.zip"; on Linux they do.
bool folderNamesCaseBlind();

// Whether names are checked against the rules of Windows (its forbidden
// characters and device names) on this platform.
bool windowsNameRules();

// The platform's rename without replacing (the counted one is
// renameNoReplace): the same contract.
RenameResult platformRenameNoReplace(const char* from, const char* to, std::string& message);

#endif  // ROMDELTA_SYSTEM_FOLDER_ENTRIES_H_
