// Making archives and compressed files for the tests, with libarchive's
// writer: every kind the program reads, from a list of entries.
#ifndef ROMDELTA_TESTS_ARCHIVE_MAKER_H_
#define ROMDELTA_TESTS_ARCHIVE_MAKER_H_

#include <string>
#include <vector>

// The kinds, named by the file name ending that the tests give them.
enum class Packing { kZip, kSevenZip, kTar, kTarGz, kTarXz, kTarBz2, kTarZst, kGz, kXz, kBz2, kZst };

struct PackingInfo {
  Packing packing;
  const char* suffix;  // ".zip", ".7z", ".tar", ".tar.gz", ... ".gz"
  bool archive;        // holds named members (else a compressed listing)
};

extern const PackingInfo kPackings[11];

struct Entry {
  std::string name;
  std::string content;
  bool directory = false;
};

// The bytes of an archive of these entries (a compressed stream takes the
// content of the one entry given). Options, when given, are libarchive's
// writer options ("zip:compression-level=1").
std::string pack(Packing packing, const std::vector<Entry>& entries, const char* options = nullptr);

// One file packed under its name.
inline std::string packOne(Packing packing, const std::string& name, const std::string& content) {
  return pack(packing, {Entry{name, content, false}});
}

#endif  // ROMDELTA_TESTS_ARCHIVE_MAKER_H_
