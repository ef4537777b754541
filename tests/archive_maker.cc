#include "archive_maker.h"

#include <archive.h>
#include <archive_entry.h>

#include <stdexcept>

const PackingInfo kPackings[11] = {
    {Packing::kZip, ".zip", true},        {Packing::kSevenZip, ".7z", true},
    {Packing::kTar, ".tar", true},        {Packing::kTarGz, ".tar.gz", true},
    {Packing::kTarXz, ".tar.xz", true},   {Packing::kTarBz2, ".tar.bz2", true},
    {Packing::kTarZst, ".tar.zst", true}, {Packing::kGz, ".gz", false},
    {Packing::kXz, ".xz", false},         {Packing::kBz2, ".bz2", false},
    {Packing::kZst, ".zst", false},
};

namespace {

void check(int status, archive* a, const char* what) {
  if (status < ARCHIVE_WARN)
    throw std::runtime_error(std::string(what) + ": " + (archive_error_string(a) ? archive_error_string(a) : "?"));
}

la_ssize_t appendTo(archive*, void* data, const void* bytes, size_t n) {
  static_cast<std::string*>(data)->append(static_cast<const char*>(bytes), n);
  return static_cast<la_ssize_t>(n);
}

void setUp(archive* a, Packing p) {
  switch (p) {
    case Packing::kZip: check(archive_write_set_format_zip(a), a, "zip"); return;
    case Packing::kSevenZip: check(archive_write_set_format_7zip(a), a, "7z"); return;
    case Packing::kTar: check(archive_write_set_format_pax_restricted(a), a, "tar"); return;
    case Packing::kTarGz: case Packing::kTarXz: case Packing::kTarBz2: case Packing::kTarZst:
      check(archive_write_set_format_pax_restricted(a), a, "tar");
      break;
    default:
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

std::string pack(Packing packing, const std::vector<Entry>& entries, const char* options) {
  std::string out;
  archive* a = archive_write_new();
  setUp(a, packing);
  if (options) check(archive_write_set_options(a, options), a, "options");
  archive_write_set_bytes_in_last_block(a, 1);
  check(archive_write_open(a, &out, nullptr, appendTo, nullptr), a, "open");
  for (const Entry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.directory ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry, e.directory ? 0755 : 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(e.directory ? 0 : e.content.size()));
    archive_entry_set_mtime(entry, 946684800, 0);
    check(archive_write_header(a, entry), a, "header");
    if (!e.directory && !e.content.empty() &&
        archive_write_data(a, e.content.data(), e.content.size()) != static_cast<la_ssize_t>(e.content.size()))
      throw std::runtime_error("data");
    archive_entry_free(entry);
  }
  check(archive_write_close(a), a, "close");
  archive_write_free(a);
  return out;
}
