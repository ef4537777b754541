// See folder_archives.h. The archive's files are read in one pass
// (unpackArchiveFiles); the bytes of those that are no listing are
// released at once, so what stays held is the listings alone.
#include "app/folder_archives.h"

#include <algorithm>
#include <new>

#include "pack/pack_key.h"

namespace {

// The length of the archive file name's extension: ".tar" and a
// compression's together, or the last one.
size_t extensionLength(const std::string& name) {
  static const char* const kDouble[] = {".tar.gz", ".tar.xz", ".tar.bz2", ".tar.zst"};
  for (const char* e : kDouble) {
    const std::string ext(e);
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
      return ext.size();
  }
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? 0 : name.size() - dot;
}

}  // namespace

bool isFolderArchive(const std::string& path, ArchiveFiles& files) {
  const size_t count = archiveFileCount(path, files);
  return count != kArchiveUnread && count > 1;
}

bool readFolderArchive(const std::string& path, ArchiveFiles& files, ArchiveFiles& held,
                       std::vector<FolderArchiveListing>& listings, int64_t& passedOver,
                       HeldLines* lines) {
  if (unpackArchiveFiles(path, files, lines) != 0) return false;
  std::vector<uint32_t> order(files.names.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return files.names[a] < files.names[b]; });
  for (uint32_t i : order) {
    HeldFile& f = files.files[i];
    ListingHead head = listingHeadOf(
        std::string_view(f.bytes ? f.bytes.get() : "", std::min(f.size, kListingHeadBytes)));
    if (!head.listing) {
      ++passedOver;
      f.bytes.reset();
      continue;
    }
    FolderArchiveListing l;
    l.member = files.names[i];
    l.head = std::move(head);
    l.size = f.size;
    l.held = static_cast<uint32_t>(held.files.size());
    held.names.push_back(path + "/" + l.member);
    held.files.push_back(std::move(f));
    listings.push_back(std::move(l));
  }
  files = ArchiveFiles();
  return true;
}

std::string folderArchiveKeyPath(const std::string& archive, const std::string& member, bool onlyListing) {
  if (onlyListing) return archive;
  const size_t slash = archive.rfind('/');
  const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  const std::string name = archive.substr(nameAt);
  return archive.substr(0, nameAt) + fileNameKey(name.substr(0, name.size() - extensionLength(name))) + "/" +
         member;
}
