// The archive reader on archives made by libarchive's writer: every kind
// round trip from a file and from a pipe, members named and not, the
// member messages' file lists, damaged input of each kind, and the bound.
#include "input/archive_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "archive_maker.h"
#include "fault_files.h"
#include "input/listing_kind.h"
#include "input/member_path.h"
#include "test_support.h"

namespace {

// Fixed text that most tests pack and then compare byte for byte after unpacking. Nothing here
// parses it, so its wording matters only in that listingKindOf has to take it for plain text.
const std::string kListing = "header (\n\tname \"test\"\n)\n\ngame (\n\tname a\n\trom ( name a.bin size 4 crc 01234567 )\n)\n";

// Owns copies of everything the tests look at, because the Unpacking and its listing buffer are
// locals of unpack() and end when it returns.
struct Outcome {
  UnpackStatus status;
  std::string reason;
  std::vector<std::string> files;
  std::string bytes;
};

// Unpacks `packed` as a regular file (or, with fromPipe, as a pipe that a
// thread feeds, fault_files.h), the first bytes taken already as loadDat
// takes them.
Outcome unpack(const std::string& packed, const std::string& member, bool extract = true,
               size_t bound = size_t{1} << 30, bool fromPipe = false) {
  // Declared first and so destroyed last, after the file inside it has been closed.
  ScopedTempDir dir;
  FILE* f = nullptr;
  // Kept at function scope because the feeding thread has to live as long as the unpacking. Inside
  // the if block below, the pipe would be destroyed before a byte was read through it.
  std::unique_ptr<FedPipe> pipe;
  if (fromPipe) {
    pipe = std::make_unique<FedPipe>(packed);
    EXPECT_TRUE(pipe->ok());
    f = std::fopen(pipe->path().c_str(), "rb");
  } else {
    writeFile(dir.path + "/packed", packed);
    f = std::fopen((dir.path + "/packed").c_str(), "rb");
  }
  if (!f) {
    ADD_FAILURE() << "cannot open the packed bytes";
    return {};
  }
  // The string is cut to the count fread returned, so a file shorter than kListingKindBytes is
  // judged by its real bytes and not by zero padding.
  std::string start(kListingKindBytes, '\0');
  start.resize(std::fread(start.data(), 1, start.size(), f));
  ArchiveInput input;
  input.file = f;
  // A pipe cannot be read again from its beginning, so the bytes already taken above reach the
  // reader through input.start.
  input.seekable = !fromPipe;
  input.start = start;
  Unpacking u;
  // The kind comes from the content alone; the file is just called "packed" and has no suffix to
  // go by.
  u.kind = listingKindOf(start);
  u.member = member;
  u.extract = extract;
  u.bound = bound;
  unpackListing(input, u);
  // Must come before the FedPipe is destroyed. If unpacking stopped early, the writer may still be
  // blocked on a full pipe, and the destructor's join returns only once no read end is left open.
  std::fclose(f);
  // std::string must not be built from a null pointer, so "" takes its place when no bytes were
  // extracted; the size has to be 0 in that case.
  Outcome o{u.status, u.reason, u.files, std::string(u.listing.bytes ? u.listing.bytes : "", u.listing.size)};
  return o;
}

// Lets the tables hold expected results as text and makes a failed comparison readable. The switch
// has no default, so a compiler can warn when an enumerator is added; "?" matches no expected
// text.
std::string statusName(UnpackStatus s) {
  switch (s) {
    case UnpackStatus::kOk: return "ok";
    case UnpackStatus::kNotAnArchive: return "not an archive";
    case UnpackStatus::kNoSuchMember: return "no such member";
    case UnpackStatus::kDamaged: return "damaged";
    case UnpackStatus::kReadError: return "read error";
    case UnpackStatus::kNoMemory: return "no memory";
  }
  return "?";
}

TEST(ListingKind, ToldByFirstBytesOfEveryKind) {
  // In the order of kPackings, which the loop below relies on. The four compressions appear twice
  // because a compressed tar and a bare compressed file begin with the same compression header.
  const ListingKind expected[] = {ListingKind::kZip,  ListingKind::kSevenZip, ListingKind::kTar,
                                  ListingKind::kGzip, ListingKind::kXz,       ListingKind::kBzip2,
                                  ListingKind::kZstd, ListingKind::kGzip,     ListingKind::kXz,
                                  ListingKind::kBzip2, ListingKind::kZstd};
  // The count is the length of expected, so a new packing needs an entry there and a higher bound
  // here.
  for (size_t i = 0; i < 11; ++i) {
    SCOPED_TRACE(kPackings[i].suffix);
    EXPECT_EQ(listingKindOf(packOne(kPackings[i].packing, "a.dat", kListing)), expected[i]);
  }
  // A ZIP without entries has no local file header and begins with its end record, which carries a
  // different signature.
  EXPECT_EQ(listingKindOf(pack(Packing::kZip, {})), ListingKind::kZip);
  // Compressing nothing gives a bzip2 stream whose header is followed at once by the end-of-stream
  // mark instead of a block.
  EXPECT_EQ(listingKindOf(pack(Packing::kBz2, {Entry{"a", "", false}})), ListingKind::kBzip2);
  // Near misses: "PK text" and "BZh9 text here" start like a ZIP and a bzip2 file but go on as
  // text, while "7z" and the two gzip bytes stop too early to decide.
  const char* plain[] = {"", "header (\n", "<?xml version=\"1.0\"?>", "PK text", "BZh9 text here",
                         "7z", "\x1F\x8B", "\xEF\xBB\xBFgame (\n"};
  for (const char* text : plain) {
    SCOPED_TRACE(text);
    EXPECT_EQ(listingKindOf(text), ListingKind::kPlain);
  }
}

TEST(MemberPath, LeadingFileNamesTheMember) {
  ScopedTempDir dir;
  std::filesystem::create_directories(dir.path + "/sets/sub");
  // The content is no real 7z, which shows that a path is split by what exists on disk and not by
  // what the file holds.
  writeFile(dir.path + "/sets/old.7z", "x");
  struct Case {
    std::string path;
    bool split;
    std::string file;
    std::string member;
  };
  const std::string d = dir.path;
  // A doubled slash must not leave one at the front of the member, and a trailing slash still
  // splits, with an empty member. The last three have no regular file among their leading parts: a
  // missing name in a folder, a missing folder, and a folder itself.
  const Case cases[] = {
      {d + "/sets/old.7z/DATs/MAME 0.284 (arcade).dat", true, d + "/sets/old.7z", "DATs/MAME 0.284 (arcade).dat"},
      {d + "/sets/old.7z/a.dat", true, d + "/sets/old.7z", "a.dat"},
      {d + "/sets/old.7z//a.dat", true, d + "/sets/old.7z", "a.dat"},
      {d + "/sets/old.7z/", true, d + "/sets/old.7z", ""},
      {d + "/sets/sub/none.dat", false, "", ""},
      {d + "/nothing/old.7z/a.dat", false, "", ""},
      {d + "/sets/sub", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Fresh for every case, so the empty strings expected of an unsplit path cannot be hidden by
    // the previous case's values.
    MemberPath out;
    ASSERT_EQ(splitMemberPath(c.path, out), c.split);
    EXPECT_EQ(out.file, c.file);
    EXPECT_EQ(out.member, c.member);
  }
  // A leading "./" or "/" is dropped, but a dot that belongs to the name stays, as in ".a.dat".
  EXPECT_EQ(memberNameOf("./DATs/a.dat"), "DATs/a.dat");
  EXPECT_EQ(memberNameOf("/a.dat"), "a.dat");
  EXPECT_EQ(memberNameOf(".a.dat"), ".a.dat");
}

TEST(ArchiveReader, EveryKindFromAFileAndFromAPipe) {
  for (const PackingInfo& p : kPackings) {
    for (bool fromPipe : {false, true}) {
      SCOPED_TRACE(std::string(p.suffix) + (fromPipe ? " from a pipe" : " from a file"));
      Outcome o = unpack(packOne(p.packing, "dats/my listing.dat", kListing), "", true, size_t{1} << 30, fromPipe);
      EXPECT_EQ(statusName(o.status), "ok") << o.reason;
      EXPECT_EQ(o.bytes, kListing);
      // Only archives report names and accept a member. A bare compressed file has no member
      // table, so asking for one by name is refused, even by the name it was packed under.
      if (p.archive) {
        EXPECT_EQ(o.files, std::vector<std::string>{"dats/my listing.dat"});
        o = unpack(packOne(p.packing, "dats/my listing.dat", kListing), "dats/my listing.dat", true,
                   size_t{1} << 30, fromPipe);
        EXPECT_EQ(statusName(o.status), "ok");
        EXPECT_EQ(o.bytes, kListing);
      } else {
        o = unpack(packOne(p.packing, "a.dat", kListing), "a.dat", true, size_t{1} << 30, fromPipe);
        EXPECT_EQ(statusName(o.status), "not an archive");
      }
    }
  }
}

TEST(ArchiveReader, ChoosingAMember) {
  const std::string big(100000, 'x');
  const std::vector<Entry> several = {{"DATs/", "", true},
                                      {"DATs/MAME 0.284 (arcade).dat", kListing, false},
                                      {"DATs/MAME 0.284 (mess).dat", big, false},
                                      {"readme.txt", "read me", false}};
  // Files only, in archive order, without the "DATs/" folder entry. The list must be complete even
  // when the wanted member is the first file, as in the case "named".
  const std::vector<std::string> names = {"DATs/MAME 0.284 (arcade).dat", "DATs/MAME 0.284 (mess).dat",
                                          "readme.txt"};
  struct Case {
    const char* label;
    std::vector<Entry> entries;
    std::string member;
    bool extract;
    const char* status;
    std::vector<std::string> files;
    std::string bytes;
  };
  // With extract false only the status and the names count, and the bytes stay empty. A name that
  // occurs twice is refused even when asked for, since it does not say which of the two is meant.
  const Case cases[] = {
      {"named", several, "DATs/MAME 0.284 (arcade).dat", true, "ok", names, kListing},
      {"named, test open", several, "DATs/MAME 0.284 (arcade).dat", false, "ok", names, ""},
      {"a large one", several, "DATs/MAME 0.284 (mess).dat", true, "ok", names, big},
      {"none named", several, "", false, "no such member", names, ""},
      {"not there", several, "DATs/other.dat", false, "no such member", names, ""},
      {"a folder named", several, "DATs", false, "no such member", names, ""},
      {"one file beside folders", {{"a/", "", true}, {"a/b/", "", true}, {"a/b/c.dat", kListing, false}}, "",
       true, "ok", {"a/b/c.dat"}, kListing},
      {"the only file empty", {{"empty.dat", "", false}}, "", true, "ok", {"empty.dat"}, ""},
      {"folders only", {{"a/", "", true}, {"a/b/", "", true}}, "", false, "no such member", {}, ""},
      {"the same name twice", {{"a.dat", kListing, false}, {"a.dat", "other", false}}, "", false,
       "no such member", {"a.dat", "a.dat"}, ""},
      {"the same name twice, named", {{"a.dat", kListing, false}, {"a.dat", "other", false}}, "a.dat", true,
       "no such member", {"a.dat", "a.dat"}, ""},
  };
  for (const PackingInfo& p : kPackings) {
    if (!p.archive) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(p.suffix) + ": " + c.label);
      Outcome o = unpack(pack(p.packing, c.entries), c.member, c.extract);
      EXPECT_EQ(statusName(o.status), c.status) << o.reason;
      EXPECT_EQ(o.files, c.files);
      // The bytes are compared only on success; the table makes no statement about them for a
      // failed status.
      if (o.status == UnpackStatus::kOk) {
        EXPECT_EQ(o.bytes, c.bytes);
      }
    }
  }
  // An archive without entries: a 7z and an empty ZIP (only its end
  // record) hold no files, from a file and from a pipe; an empty tar has
  // no header to be told by, so it is read as text.
  EXPECT_EQ(statusName(unpack(pack(Packing::kSevenZip, {}), "", false).status), "no such member");
  for (bool fromPipe : {false, true}) {
    const Outcome empty = unpack(pack(Packing::kZip, {}), "", true, size_t{1} << 30, fromPipe);
    EXPECT_EQ(statusName(empty.status), "no such member") << fromPipe;
    EXPECT_TRUE(empty.files.empty());
  }
  EXPECT_EQ(listingKindOf(pack(Packing::kTar, {})), ListingKind::kPlain);
}

// Cuts a packed file short or changes a byte in its middle.
std::string truncated(const std::string& packed) { return packed.substr(0, packed.size() * 2 / 3); }
// XOR with 0x55 flips four bits, so the byte is sure to change whatever it was. The input must not
// be empty, as the middle byte has to exist.
std::string corrupted(const std::string& packed) {
  std::string out = packed;
  out[out.size() / 2] = static_cast<char>(out[out.size() / 2] ^ 0x55);
  return out;
}

TEST(ArchiveReader, DamagedInputOfEveryKindFails) {
  std::string listing;
  // 10007 is prime and i stays below it, so the 4000 numbers all differ: 0, 7919, 5831 and so on.
  // This leaves enough packed data for the cut and the changed byte to land in it.
  for (int i = 0; i < 4000; ++i) listing += "game (\n\tname g" + std::to_string(i * 7919 % 10007) + "\n)\n";
  for (const PackingInfo& p : kPackings) {
    const std::string packed = packOne(p.packing, "a.dat", listing);
    for (int which = 0; which < 2; ++which) {
      SCOPED_TRACE(std::string(p.suffix) + (which ? " corrupted" : " truncated"));
      if (p.packing == Packing::kTar && which == 1) continue;  // a tar carries no check of its data
      const std::string damaged = which ? corrupted(packed) : truncated(packed);
      for (bool fromPipe : {false, true}) {
        Outcome o = unpack(damaged, "", true, size_t{1} << 30, fromPipe);
        EXPECT_EQ(statusName(o.status), "damaged") << (fromPipe ? "from a pipe" : "from a file");
        EXPECT_NE(o.reason, "");
      }
    }
  }
}

TEST(ArchiveReader, GzipTrailerIsChecked) {
  // A changed byte inside the deflate data often decodes to other text
  // without error; only the trailer's CRC-32 shows it.
  std::string packed = packOne(Packing::kGz, "a.dat", kListing);
  std::string wrongCrc = packed;
  // A gzip file ends in eight bytes, the CRC-32 and then the length, both little-endian. Eight
  // from the end is therefore the lowest byte of the CRC.
  wrongCrc[wrongCrc.size() - 8] = static_cast<char>(wrongCrc[wrongCrc.size() - 8] ^ 1);
  Outcome o = unpack(wrongCrc, "");
  EXPECT_EQ(statusName(o.status), "damaged");
  EXPECT_EQ(o.reason, "bad CRC");
  std::string wrongSize = packed;
  // Four from the end is the lowest byte of the stored length. A wrong length is reported with the
  // same reason as a wrong CRC.
  wrongSize[wrongSize.size() - 4] = static_cast<char>(wrongSize[wrongSize.size() - 4] ^ 1);
  EXPECT_EQ(unpack(wrongSize, "").reason, "bad CRC");
  // The unchanged file must pass, so the two failures above come from the flipped bits alone.
  EXPECT_EQ(statusName(unpack(packed, "").status), "ok");
}

TEST(ArchiveReader, ContentBeyondTheBoundIsOutOfMemory) {
  // The bound applies to the unpacked listing, not to the packed file. The plain tar is larger
  // than 300000 bytes with its header and padding and must still pass at that bound, while the
  // compressed ones are tiny and must still fail at 100000.
  const std::string content(300000, 'a');
  for (const PackingInfo& p : kPackings) {
    SCOPED_TRACE(p.suffix);
    const std::string packed = packOne(p.packing, "a.dat", content);
    EXPECT_EQ(statusName(unpack(packed, "", true, 100000).status), "no memory");
    // The bound is inclusive: exactly 300000 bytes fit, and one less on the next line is refused.
    EXPECT_EQ(statusName(unpack(packed, "", true, 300000).status), "ok");
    EXPECT_EQ(statusName(unpack(packed, "", true, 299999).status), "no memory");
  }
}

}  // namespace
