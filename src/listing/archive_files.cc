// See archive_files.h.
#include "listing/archive_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "input/archive_input.h"
#include "input/archive_reader.h"
#include "input/file_bytes.h"
#include "input/listing_kind.h"
#include "input/memory_bound.h"
#include "listing/listing_head.h"
#include "listing/software_lists.h"
#include "system/system.h"

namespace {

// Whether the path names a regular file, looked at without opening it: a
// pipe opened and closed again would lose what its writer wrote.
bool namesRegularFile(const std::string& path) {
  // The path's bytes are taken as UTF-8 on every platform. With `error` passed, a path that cannot
  // be looked at gives false instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(
      std::filesystem::status(std::filesystem::path(std::u8string(path.begin(), path.end())), error));
}

// Opens the regular file at path and tells its kind; null when it is not
// a regular file or not an archive or compressed kind.
FILE* openArchive(const std::string& path, ListingKind& kind) {
  if (!namesRegularFile(path)) return nullptr;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  // The path may name something else by the time it is opened, so the open file is asked as well.
  if (!isRegularFile(f)) {
    std::fclose(f);
    return nullptr;
  }
  char first[kListingKindBytes];
  bool failed = false;
  const size_t got = readBytes(f, first, sizeof first, failed);
  // A failed read counts as plain, so the caller gets null just as for a file of no archive kind.
  kind = failed ? ListingKind::kPlain : listingKindOf(std::string_view(first, got));
  if (kind == ListingKind::kPlain) {
    std::fclose(f);
    return nullptr;
  }
  // Telling the kind consumed up to kListingKindBytes; unpacking has to begin at byte 0 again.
  std::rewind(f);
  return f;
}

// Leaves the outcome in u.status and does not close f, which stays the caller's. `seekable` can be
// set outright because openArchive returns regular files only.
void unpackAll(FILE* f, ListingKind kind, Unpacking& u, bool extract) {
  ArchiveInput input;
  input.file = f;
  input.seekable = true;
  u.kind = kind;
  u.extractAll = extract;
  u.bound = listingMemoryBound();
  unpackListing(input, u);
}

// Takes the decompressed members over.
void keepMembers(Unpacking& u, ArchiveFiles& files) {
  files.files.clear();
  files.files.reserve(u.members.size());
  for (UnpackedBytes& b : u.members) {
    HeldFile f;
    f.size = b.size;
    // The block changes owner here without its bytes being copied.
    f.bytes.reset(b.release());
    files.files.push_back(std::move(f));
  }
  u.members.clear();
  files.read = true;
}

}  // namespace

// False for a ZIP, 7z or bare tar too: those are archive kinds, not compressed streams.
bool isCompressedFile(const std::string& path) {
  ListingKind kind;
  FILE* f = openArchive(path, kind);
  if (f) std::fclose(f);
  return f && isCompressedKind(kind);
}

size_t archiveFileCount(const std::string& path, ArchiveFiles& files) {
  ListingKind kind;
  FILE* f = openArchive(path, kind);
  if (!f) return 0;
  Unpacking u;
  const bool compressed = isCompressedKind(kind);
  // What a compressed stream holds shows only once it is decompressed, so its members are
  // extracted in this same pass; a ZIP, 7z or tar is only listed.
  unpackAll(f, kind, u, compressed);
  std::fclose(f);
  // Not one file, or no member of that name: the walk listed them all.
  if (u.status == UnpackStatus::kNotAnArchive) return 0;
  if (u.status != UnpackStatus::kOk && u.status != UnpackStatus::kNoSuchMember) return kArchiveUnread;
  // With three files in a compressed tar, this returns 3 and sets files.read, so a later
  // unpackArchiveFiles returns at once. A ZIP of three also returns 3 but leaves `files`
  // untouched, to be unpacked then.
  if (compressed && u.archiveFound) {
    files.names = std::move(u.files);
    keepMembers(u, files);
    return files.names.size();
  }
  return u.files.size();
}

int unpackArchiveFiles(const std::string& path, ArchiveFiles& files, HeldLines* held) {
  if (files.read) return 0;
  ListingKind kind;
  FILE* f = openArchive(path, kind);
  if (!f) {
    printConsole(held, "Error opening %s\n", path.c_str());
    return 1;
  }
  Unpacking u;
  unpackAll(f, kind, u, true);
  std::fclose(f);
  switch (u.status) {
    case UnpackStatus::kOk:
    case UnpackStatus::kNoSuchMember:
      files.names = std::move(u.files);
      keepMembers(u, files);
      return 0;
    case UnpackStatus::kDamaged:
      printConsole(held, "Error reading %s: %s\n", path.c_str(), u.reason);
      return 1;
    case UnpackStatus::kNoMemory:
      printConsole(held, "Failed to allocate memory for dat\n");
      return 1;
    default:
      printConsole(held, "Error reading %s\n", path.c_str());
      return 1;
  }
}

bool isSoftwareListsFile(const std::string& path) {
  if (!namesRegularFile(path)) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string head;
  // Starting as failed for anything but a regular file skips the read and still reaches the one
  // fclose below.
  bool failed = !isRegularFile(f);
  if (!failed) {
    head.resize(size_t{1} << 16);
    // At most the first 64 KiB are examined; the string is then cut to the bytes that came.
    head.resize(readBytes(f, head.data(), head.size(), failed));
  }
  std::fclose(f);
  return !failed && listingKindOf(std::string_view(head).substr(0, kListingKindBytes)) == ListingKind::kPlain &&
         listingHeadOf(head).softwareLists;
}

int readSoftwareListsFile(const std::string& path, ArchiveFiles& files, HeldLines* held) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    printConsole(held, "Error opening %s\n", path.c_str());
    return 1;
  }
  std::string document;
  bool failed = false;
  char block[1 << 16];
  // A count of 0 ends the loop for the end of the file and for an error alike; `failed` tells them
  // apart afterwards.
  for (size_t got; (got = readBytes(f, block, sizeof block, failed)) > 0;) document.append(block, got);
  std::fclose(f);
  std::vector<SoftwareListPiece> lists;
  if (failed || !cutSoftwareLists(document, lists)) {
    printConsole(held, "Error reading %s\n", path.c_str());
    return 1;
  }
  // Freed before the copying starts, as each list's text is after its own copy, so that memory
  // holds about one extra list at a time rather than the whole document again.
  document = std::string();
  for (SoftwareListPiece& list : lists) {
    HeldFile file;
    // The extra byte keeps the request above zero for an empty list; file.size does not count it.
    file.bytes.reset(static_cast<char*>(resizeBlock(nullptr, list.document.size() + 1)));
    if (!file.bytes) {
      printConsole(held, "Failed to allocate memory for dat\n");
      return 1;
    }
    std::memcpy(file.bytes.get(), list.document.data(), list.document.size());
    file.size = list.document.size();
    list.document = std::string();
    // Name and bytes are added together, so the same index finds both.
    files.names.push_back(std::move(list.name));
    files.files.push_back(std::move(file));
  }
  files.read = true;
  return 0;
}
