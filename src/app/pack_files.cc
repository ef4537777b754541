// See pack_files.h. A folder's files are the input stage's listing of it
// (listing_entries.h: its regular files at any depth, by their path below
// the folder, "/" between its parts on every platform, in byte order). An
// archive is read whole in one pass instead of listed: opening each of its
// files as a member would decompress a compressed tar once per listing.
// An archive's files come in its own order and are sorted the same way.
// The first bytes of each file tell
// whether it is a listing (a folder's compressed file decompressed for
// that), its software list name and its header name. An archive of
// several files in a folder is read like a folder (folder_archives.h).
#include "app/pack_files.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/folder_archives.h"
#include "input/listing_entries.h"
#include "listing/listing_head.h"
#include "pack/pack_key.h"
#include "system/system.h"

namespace fs = std::filesystem;

namespace {

std::string joined(const std::string& pack, const std::string& inner) {
  if (!pack.empty() && (pack.back() == '/' || pack.back() == '\\')) return pack + inner;
  return pack + "/" + inner;
}

// A folder's files by the input stage's listing of a pack, with their
// sizes (which order the pairs' jobs).
int listFolder(const std::string& root, std::vector<std::string>& inner, std::vector<uint64_t>& sizes,
               HeldLines* held) {
  PackListing entries;
  if (!listPackEntries(root, entries) || entries.kind != PackKind::kFolder) {
    printConsole(held, "Error reading %s\n", root.c_str());
    return 1;
  }
  for (ListingEntry& e : entries.entries) {
    std::error_code error;
    const uintmax_t size = fs::file_size(fs::path(std::u8string(e.file.begin(), e.file.end())), error);
    sizes.push_back(error ? 0 : static_cast<uint64_t>(size));
    inner.push_back(std::move(e.name));
  }
  return 0;
}

// What is at the path; std::filesystem rather than stat, which on Windows
// fails on a folder's name with a "/" after it.
fs::file_status statusOf(const std::string& path) {
  std::error_code error;
  return fs::status(fs::path(std::u8string(path.begin(), path.end())), error);
}

}  // namespace

bool pathExists(const std::string& path) { return fs::exists(statusOf(path)); }

NameHolds whatNameHolds(const std::string& path, ArchiveFiles& held) {
  const fs::file_status status = statusOf(path);
  if (fs::is_directory(status)) return NameHolds::kPack;
  if (!fs::is_regular_file(status)) return NameHolds::kListing;
  const size_t files = archiveFileCount(path, held);
  if (files == kArchiveUnread) return NameHolds::kUnreadArchive;
  return files > 1 || isSoftwareListsFile(path) ? NameHolds::kPack : NameHolds::kListing;
}

int readPackSide(PackSide& side, ArchiveFiles& held, HeldLines* lines) {
  const bool folder = fs::is_directory(statusOf(side.path));
  std::vector<std::string> inner;
  std::vector<uint64_t> sizes;
  if (folder) {
    if (listFolder(side.path, inner, sizes, lines) != 0) return 1;
  } else {
    if (!held.read && isSoftwareListsFile(side.path)) {
      if (readSoftwareListsFile(side.path, held, lines) != 0) return 1;
    } else if (unpackArchiveFiles(side.path, held, lines) != 0) {
      return 1;
    }
    inner = held.names;
    for (const HeldFile& f : held.files) sizes.push_back(f.size);
  }
  std::vector<uint32_t> order(inner.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return inner[a] < inner[b]; });
  // The first bytes of every file, looked at on several threads (half the
  // processors: the other side is read at the same time).
  std::vector<ListingHead> heads(inner.size());
  std::vector<char> readable(inner.size(), 1);
  std::atomic<bool> noMemory{false};
  forEachOnThreads(inner.size(), std::max(1u, processorCount() / 2), [&](size_t i) {
    try {
      if (folder) {
        std::string bytes;
        readable[i] = readListingHead(joined(side.path, inner[i]), bytes, heads[i]);
      } else {
        const HeldFile& f = held.files[i];
        heads[i] = listingHeadOf(std::string_view(f.bytes ? f.bytes.get() : "", std::min(f.size, kListingHeadBytes)));
      }
    } catch (const std::bad_alloc&) {
      noMemory = true;
    }
  });
  if (noMemory) throw std::bad_alloc();
  // Each listing with the path it is keyed by and whether a software
  // list's name keys it instead.
  struct Found {
    SideListing listing;
    std::string keyPath;
    bool named = false;
  };
  std::vector<Found> found;
  const auto add = [&](std::string innerPath, std::string keyPath, ListingHead& h, uint64_t size,
                       uint32_t heldAt) {
    Found f;
    f.listing.inner = std::move(innerPath);
    f.listing.name = joined(side.path, f.listing.inner);
    f.listing.headerName = std::move(h.headerName);
    f.listing.size = size;
    f.listing.held = heldAt;
    f.named = h.softwareList && !h.listName.empty();
    if (f.named) f.listing.key = std::move(h.listName);
    f.keyPath = std::move(keyPath);
    found.push_back(std::move(f));
  };
  for (uint32_t i : order) {
    ListingHead& h = heads[i];
    if (readable[i] && !h.listing) {
      ++side.passedOver;
      continue;
    }
    // An archive of several files in a folder is read like a folder.
    ArchiveFiles files;
    if (folder && !readable[i] && isFolderArchive(joined(side.path, inner[i]), files)) {
      std::vector<FolderArchiveListing> members;
      if (!readFolderArchive(joined(side.path, inner[i]), files, held, members, side.passedOver, lines)) {
        ++side.unreadArchives;
        continue;
      }
      for (FolderArchiveListing& m : members)
        add(inner[i] + "/" + m.member, folderArchiveKeyPath(inner[i], m.member, members.size() == 1), m.head,
            m.size, m.held);
      continue;
    }
    // A file that cannot be read is taken for a listing, so that its load
    // reports why, rather than passed over unseen.
    add(inner[i], inner[i], h, sizes[i], folder ? kNoPosition : i);
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.listing.inner < b.listing.inner; });
  if (found.empty()) {
    if (side.unreadArchives) return 1;  // its message is out
    printConsole(lines, "Error opening %s: it holds no listings\n", side.path.c_str());
    return 1;
  }
  std::vector<std::string_view> paths;
  for (const Found& f : found) paths.push_back(f.keyPath);
  const size_t top = sharedTopFolder(paths);
  for (Found& f : found) {
    if (!f.named) f.listing.key = pathKey(std::string_view(f.keyPath).substr(top));
    side.listings.push_back(std::move(f.listing));
  }
  return 0;
}
