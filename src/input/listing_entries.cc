// See listing_entries.h. A folder is walked with std::filesystem (the same
// on every platform), its regular files gathered and sorted by name. A
// file is told by its first bytes (byte_source.h) and an archive walked
// once, without decompressing any member (archive_reader.h): every file
// it holds is listed.
#include "input/listing_entries.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "input/archive_input.h"
#include "input/archive_reader.h"
#include "input/memory_bound.h"
#include "system/system.h"

namespace {

// Works in three steps: walk the tree, keep the regular files, sort them. A false return can leave
// entries gathered so far in `out`.
bool listFolder(const std::string& path, PackListing& out) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path root = fs::path(path);
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
  if (error) return false;
  for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) return false;
    // Kept apart from `error`, so an entry whose kind cannot be told is skipped without ending the
    // walk.
    std::error_code kindError;
    if (!it->is_regular_file(kindError)) continue;
    ListingEntry entry;
    // Worked out on the path text alone: under root "packs", "packs/a/b.dat" becomes "a/b.dat".
    entry.name = it->path().lexically_relative(root).generic_string();
    entry.file = it->path().string();
    out.entries.push_back(std::move(entry));
  }
  // A failed increment turns `it` into the end iterator, so the loop simply stops; this check
  // tells a broken walk from a finished one.
  if (error) return false;
  // Directory order is unspecified. Bytes are compared, so "B.dat" comes before "a.dat".
  std::sort(out.entries.begin(), out.entries.end(),
            [](const ListingEntry& a, const ListingEntry& b) { return a.name < b.name; });
  out.kind = PackKind::kFolder;
  return true;
}

}  // namespace

bool listPackEntries(const std::string& path, PackListing& out) {
  out = PackListing();
  std::error_code error;
  if (std::filesystem::is_directory(std::filesystem::path(path), error)) return listFolder(path, out);
  ByteSource source;
  if (!openSourceFile(source, path)) return false;
  char first[kListingKindBytes];
  bool failed = false;
  const size_t got = readBytes(source.file, first, sizeof first, failed);
  if (failed) {
    // True all the same: false is kept for a path that could not be opened.
    out.failure = SourceFailure::kReadError;
    return true;
  }
  const ListingKind kind = got == 0 ? ListingKind::kPlain : listingKindOf(std::string_view(first, got));
  if (kind != ListingKind::kPlain && source.regular) {
    ArchiveInput input;
    input.file = source.file;
    input.seekable = true;
    Unpacking u;
    u.kind = kind;
    u.bound = listingMemoryBound();
    unpackListing(input, u);
    // A gzip signature fits a compressed tar and a single compressed listing alike; the walk
    // decides. Without an archive, control falls through to the single listing below.
    if (u.archiveFound) {
      out.kind = PackKind::kArchive;
      // Names gathered before a failure stay listed, beside the failure set next.
      for (const std::string& name : u.files) out.entries.push_back({name, path, name});
      if (u.status == UnpackStatus::kDamaged) {
        out.failure = SourceFailure::kDamaged;
        out.reason = u.reason;
      } else if (u.status == UnpackStatus::kReadError) {
        out.failure = SourceFailure::kReadError;
      } else if (u.status == UnpackStatus::kNoMemory) {
        out.failure = SourceFailure::kNoMemory;
      }
      return true;
    }
  }
  out.kind = PackKind::kListing;
  out.entries.push_back({path, path, ""});
  return true;
}
