// See archive_maker.h. The files are made in memory by libarchive's writer
// (a raw format for the compressed kinds, each kind's filter on top), with
// fixed times and modes so that the bytes do not depend on the run.
// unpackCompressed reads through the raw format and every filter, and
// writes the content as it comes.
#include "archive_maker.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <stdexcept>

// One row per Packing value, in the order of the enum. The last four are bare compressed streams,
// hence false; a compressed tar still holds named members and counts as an archive.
const PackingInfo kPackings[11] = {
    {Packing::kZip, ".zip", true},        {Packing::kSevenZip, ".7z", true},
    {Packing::kTar, ".tar", true},        {Packing::kTarGz, ".tar.gz", true},
    {Packing::kTarXz, ".tar.xz", true},   {Packing::kTarBz2, ".tar.bz2", true},
    {Packing::kTarZst, ".tar.zst", true}, {Packing::kGz, ".gz", false},
    {Packing::kXz, ".xz", false},         {Packing::kBz2, ".bz2", false},
    {Packing::kZst, ".zst", false},
};

namespace {

// Throws only for statuses below ARCHIVE_WARN, that is ARCHIVE_FAILED and ARCHIVE_FATAL.
// libarchive's codes get more negative as they get worse, so a warning passes and the work goes
// on.
void check(int status, archive* a, const char* what) {
  if (status < ARCHIVE_WARN)
    throw std::runtime_error(std::string(what) + ": " + (archive_error_string(a) ? archive_error_string(a) : "?"));
}

// libarchive's write callback; data is the string that pack hands to archive_write_open. Returning
// n reports the whole block as taken, since a smaller count would make libarchive offer the rest
// again.
la_ssize_t appendTo(archive*, void* data, const void* bytes, size_t n) {
  static_cast<std::string*>(data)->append(static_cast<const char*>(bytes), n);
  return static_cast<la_ssize_t>(n);
}

// Chooses in two steps: the first switch sets the container, the second the compression filter
// around it. Zip, 7z and plain tar return early because they take no filter. For example, kTarXz
// gets pax and then xz, while kXz falls to the raw format and then gets xz.
void setUp(archive* a, Packing p) {
  switch (p) {
    case Packing::kZip: check(archive_write_set_format_zip(a), a, "zip"); return;
    case Packing::kSevenZip: check(archive_write_set_format_7zip(a), a, "7z"); return;
    case Packing::kTar: check(archive_write_set_format_pax_restricted(a), a, "tar"); return;
    case Packing::kTarGz: case Packing::kTarXz: case Packing::kTarBz2: case Packing::kTarZst:
      check(archive_write_set_format_pax_restricted(a), a, "tar");
      break;
    default:
      // The raw format stores no name and accepts a single regular file, so a second entry makes
      // pack throw at its header.
      check(archive_write_set_format_raw(a), a, "raw");
      break;
  }
  switch (p) {
    case Packing::kTarGz: case Packing::kGz: check(archive_write_add_filter_gzip(a), a, "gzip"); break;
    case Packing::kTarXz: case Packing::kXz: check(archive_write_add_filter_xz(a), a, "xz"); break;
    case Packing::kTarBz2: case Packing::kBz2: check(archive_write_add_filter_bzip2(a), a, "bzip2"); break;
    case Packing::kTarZst: case Packing::kZst: check(archive_write_add_filter_zstd(a), a, "zstd"); break;
    default: break;
  }
}

}  // namespace

// The order of calls matters: format and filter come first because options are addressed to them,
// and all settings must precede the open. Every failure is thrown, so a returned string is a
// finished archive.
std::string pack(Packing packing, const std::vector<Entry>& entries, const char* options) {
  std::string out;
  archive* a = archive_write_new();
  setUp(a, packing);
  if (options) check(archive_write_set_options(a, options), a, "options");
  check(archive_write_set_passphrase(a, kPassphrase), a, "passphrase");  // used only when encrypting
  // A last block size of 1 means no padding. Otherwise libarchive would fill the final block of
  // callback output with zeros up to its full block size.
  archive_write_set_bytes_in_last_block(a, 1);
  check(archive_write_open(a, &out, nullptr, appendTo, nullptr), a, "open");
  for (const Entry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.directory ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry, e.directory ? 0755 : 0644);
    // The size has to be known before the header is written, because formats such as tar record it
    // there and accept no more data than it declares.
    archive_entry_set_size(entry, static_cast<la_int64_t>(e.directory ? 0 : e.content.size()));
    archive_entry_set_mtime(entry, 946684800, 0);
    check(archive_write_header(a, entry), a, "header");
    if (!e.directory && !e.content.empty() &&
        archive_write_data(a, e.content.data(), e.content.size()) != static_cast<la_ssize_t>(e.content.size()))
      throw std::runtime_error("data");
    archive_entry_free(entry);
  }
  // Closing writes what ends the archive, such as the zip directory, and flushes the last block
  // through appendTo; out is complete only after it.
  check(archive_write_close(a), a, "close");
  archive_write_free(a);
  return out;
}

bool unpackCompressed(const std::string& from, const std::string& to) {
  archive* a = archive_read_new();
  archive_read_support_filter_all(a);
  archive_read_support_format_raw(a);
  archive_entry* entry = nullptr;
  FILE* out = nullptr;
  // The output is opened last in the chain, so an unreadable source neither creates nor truncates
  // `to`.
  bool ok = archive_read_open_filename(a, from.c_str(), 1 << 16) == ARCHIVE_OK &&
            archive_read_next_header(a, &entry) == ARCHIVE_OK && (out = std::fopen(to.c_str(), "wb"));
  char buffer[1 << 16];
  // archive_read_data gives 0 at the end and a negative value on failure. A negative n enters the
  // body, where n > 0 clears ok before the cast to size_t.
  for (la_ssize_t n; ok && (n = archive_read_data(a, buffer, sizeof buffer)) != 0;)
    ok = n > 0 && std::fwrite(buffer, 1, static_cast<size_t>(n), out) == static_cast<size_t>(n);
  // Buffered bytes may reach the disk only at fclose, so its failure counts as a failed write.
  if (out && std::fclose(out) != 0) ok = false;
  archive_read_free(a);
  return ok;
}

std::vector<std::string> unpackMembers(const std::string& from, const std::string& suffix,
                                       const std::string& to) {
  std::vector<std::string> names;
  archive* a = archive_read_new();
  archive_read_support_filter_all(a);
  archive_read_support_format_all(a);
  archive_entry* entry = nullptr;
  bool ok = archive_read_open_filename(a, from.c_str(), 1 << 16) == ARCHIVE_OK;
  char buffer[1 << 16];
  while (ok && archive_read_next_header(a, &entry) == ARCHIVE_OK) {
    const std::string path = archive_entry_pathname(entry);
    // The length test must come before the subtraction, which would wrap for a path shorter than
    // the suffix. The data of a passed-over member is skipped by the next header read.
    if (archive_entry_filetype(entry) != AE_IFREG || path.size() < suffix.size() ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, keeping the whole path; "a/b.dat"
    // gives "b.dat".
    const std::string name = path.substr(path.rfind('/') + 1);
    FILE* out = std::fopen((to + "/" + name).c_str(), "wb");
    ok = out != nullptr;
    for (la_ssize_t n; ok && (n = archive_read_data(a, buffer, sizeof buffer)) != 0;)
      ok = n > 0 && std::fwrite(buffer, 1, static_cast<size_t>(n), out) == static_cast<size_t>(n);
    if (out && std::fclose(out) != 0) ok = false;
    names.push_back(name);
  }
  archive_read_free(a);
  // One failed member empties the whole result, although files already written stay in the folder.
  if (!ok) names.clear();
  return names;
}
