// Making archives and compressed files for the tests, with libarchive's
// writer: every kind the program reads, from a list of entries; and
// decompressing the shared data's xz files with its reader.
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

// The password of the archives that options ("zip:encryption=zipcrypt")
// make encrypted.
constexpr const char* kPassphrase = "secret";

// The bytes of an archive of these entries (a compressed stream takes the
// content of the one entry given). Options, when given, are libarchive's
// writer options ("zip:compression-level=1").
std::string pack(Packing packing, const std::vector<Entry>& entries, const char* options = nullptr);

// One file packed under its name.
inline std::string packOne(Packing packing, const std::string& name, const std::string& content) {
  return pack(packing, {Entry{name, content, false}});
}

// Decompresses the compressed file `from` (xz, gzip, ...) into the file
// `to` with libarchive's reader. False when it cannot.
bool unpackCompressed(const std::string& from, const std::string& to);

// Unpacks every regular member of the archive `from` whose name ends in
// `suffix` into the folder `to`, under the last part of its name, and
// returns those names in archive order. Empty when it cannot.
std::vector<std::string> unpackMembers(const std::string& from, const std::string& suffix,
                                       const std::string& to);

#endif  // ROMDELTA_TESTS_ARCHIVE_MAKER_H_
