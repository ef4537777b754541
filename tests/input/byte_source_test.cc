// The byte sources: a ring between two threads gives every byte in order
// whatever the piece and read sizes, a decompressed listing longer than
// the ring reads back whole from a file and from a pipe, positioning
// within what the ring keeps, before it (decompressed again) and past it,
// a pipe refusing to go back, and the listings a folder or an archive holds.
#include "input/byte_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "archive_maker.h"
#include "fault_files.h"
#include "input/listing_entries.h"
#include "input/piece_stream.h"
#include "test_support.h"

namespace {

// Text of n bytes whose every line differs, so that a byte out of place
// shows.
std::string variedText(size_t n) {
  std::string text;
  // The loop overshoots n by less than one line, and a line has at most 28 characters, so the
  // spare 64 spare the text a reallocation.
  text.reserve(n + 64);
  for (size_t line = 0; text.size() < n; ++line)
    text += "line " + std::to_string(line * 7919 % 1000003) + " of the listing\n";
  // Cuts the last line so that the length is exactly n; for 0 the text is empty.
  text.resize(n);
  return text;
}

// Reads the whole source in reads of the given sizes, in turn.
std::string readAllOf(ByteSource& s, const std::vector<size_t>& sizes, bool& error) {
  std::string out;
  // Sized for the largest read. The list must not be empty, since the maximum is dereferenced, and
  // needs a size above 0 for the loop to end.
  std::vector<char> buffer(*std::max_element(sizes.begin(), sizes.end()));
  for (size_t i = 0;; ++i) {
    const size_t want = sizes[i % sizes.size()];
    const size_t got = readSource(s, buffer.data(), want, error);
    out.append(buffer.data(), got);
    // Only a short read ends the loop, so a source has to fill every read until its end or a
    // failure. With reads of 1 and 1000 bytes of text, read 1001 returns 0 and stops it.
    if (got < want) return out;
  }
}

struct RingCase {
  size_t capacity;
  size_t piece;                 // the writer's largest piece
  std::vector<size_t> reads;    // the reader's read sizes, in turn
  size_t length;
};

TEST(PieceStream, EveryByteInOrderWhateverThePieces) {
  const RingCase cases[] = {
      {16, 1, {1}, 1000},                // a byte at a time
      {16, 16, {7, 3, 40}, 5000},        // reads longer than the ring
      {1 << 12, 999, {1 << 16}, 300000}, // one read of many rings
      {1 << 16, 1 << 16, {1, 100000, 13}, 1 << 20},
      {64, 5, {64}, 0},                  // nothing at all
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE("ring " + std::to_string(c.capacity) + ", pieces " + std::to_string(c.piece) +
                 ", length " + std::to_string(c.length));
    const std::string text = variedText(c.length);
    // Shared by reference with the writer thread, so the join at the end of the round has to come
    // before this goes out of scope.
    PieceStream pieces;
    initPieceStream(pieces, c.capacity);
    std::thread writer([&] {
      size_t at = 0, piece = 1;
      while (at < text.size()) {
        char* to = nullptr;
        // The room granted may be smaller than asked for, so the copy, the publishing and the
        // advance all use room. The min keeps the last piece inside the text.
        const size_t room = pieceRoom(pieces, to, std::min(piece, text.size() - at));
        // No room means that the reader has stopped; going on would copy nothing and never
        // advance.
        ASSERT_GT(room, 0u);
        std::memcpy(to, text.data() + at, room);
        // Published only after the copy, because from here on the reader may take these bytes.
        publishPiece(pieces, room);
        at += room;
        // Piece sizes run 1, 2, up to c.piece and then start again: with 5 they go 1, 2, 3, 4, 5,
        // 1. With 1 the size stays 1.
        piece = piece % c.piece + 1;
      }
      // Tells the reader that no more will come, without which its last, unfilled read would keep
      // waiting. For the empty text this is the writer's only call.
      endPieces(pieces, false);
    });
    ByteSource source;
    pieceSource(source, pieces);
    bool error = false;
    // Compared inside EXPECT_TRUE so that a mismatch does not print up to a MiB of text.
    EXPECT_TRUE(readAllOf(source, c.reads, error) == text);
    EXPECT_FALSE(error);
    // The pieces pass through the ring once and the source has no file behind it to produce them
    // again.
    EXPECT_FALSE(sourceRereadable(source));
    // Joined only after the reading: with 5000 bytes and a ring of 16, the writer cannot finish
    // until the reader has made room.
    writer.join();
  }
}

TEST(PieceStream, AFailedWriterAndAStoppedReader) {
  PieceStream pieces;
  initPieceStream(pieces, 64);
  std::thread writer([&] {
    char* to = nullptr;
    const size_t room = pieceRoom(pieces, to, 10);
    std::memcpy(to, "0123456789", room);
    publishPiece(pieces, room);
    // The true marks the end as a failure, but the ten bytes published before it still have to
    // arrive.
    endPieces(pieces, true);
  });
  ByteSource source;
  pieceSource(source, pieces);
  char buffer[32];
  bool error = false;
  // 32 bytes are asked for and 10 come back together with the error, so a caller must use the
  // count even when error is set.
  EXPECT_EQ(readSource(source, buffer, sizeof buffer, error), 10u);
  EXPECT_TRUE(error);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  writer.join();

  // A writer waiting for room gets none once the reader stops.
  PieceStream full;
  initPieceStream(full, 16);
  std::thread blocked([&] {
    size_t rooms = 0;
    // The first call gets the whole ring of 16. Nobody reads, so the second call waits until
    // stopPieces makes it return 0, which ends the loop.
    for (char* to = nullptr; pieceRoom(full, to, 16) > 0;) {
      publishPiece(full, 16);
      ++rooms;
    }
    EXPECT_EQ(rooms, 1u);  // the ring, then nothing
  });
  // Gives the writer time to fill the ring and begin to wait; a stop before its first call could
  // leave it without even that one room.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  stopPieces(full);
  blocked.join();
}

// A listing longer than the ring, decompressed from each of a few kinds.
const Packing kLongPackings[] = {Packing::kZip, Packing::kGz, Packing::kTarZst};
// 3 MiB more than the ring holds, so the beginning has been overwritten by the time the end is
// read.
const size_t kLong = kSourceRingBytes + (size_t{3} << 20);

// Opens the file and then begins its only listing, in the order a source needs. The pointer serves
// as a yes or no for ASSERT_TRUE; the source stays the caller's.
ByteSource* openPacked(ByteSource& s, const std::string& path) {
  if (!openSourceFile(s, path)) return nullptr;
  if (!beginSource(s, "")) return nullptr;
  return &s;
}

TEST(ByteSource, ADecompressedListingLongerThanTheRingReadsBackWhole) {
  ScopedTempDir dir;
  const std::string text = variedText(kLong);
  for (Packing packing : kLongPackings) {
    SCOPED_TRACE(static_cast<int>(packing));
    const std::string packed = packOne(packing, "long.dat", text);
    writeFile(dir.path + "/long", packed);
    for (bool fromPipe : {false, true}) {
      SCOPED_TRACE(fromPipe ? "from a pipe" : "from a file");
      // A new pipe for each round, because on POSIX its content is written only once. It is
      // declared before the source so that it outlives it.
      std::unique_ptr<FedPipe> pipe;
      if (fromPipe) pipe = std::make_unique<FedPipe>(packed);
      ByteSource s;
      ASSERT_TRUE(openPacked(s, fromPipe ? pipe->path() : dir.path + "/long"));
      EXPECT_NE(s.kind, ListingKind::kPlain);
      // Going back to the start means decompressing again from the file, which a pipe does not
      // allow.
      EXPECT_EQ(sourceRereadable(s), !fromPipe);
      bool error = false;
      EXPECT_TRUE(readAllOf(s, {1, 4095, size_t{5} << 20, 65536}, error) == text);
      EXPECT_FALSE(error);
      EXPECT_EQ(s.failure, SourceFailure::kNone);
      closeSource(s);
    }
  }
}

TEST(ByteSource, PositionedWithinWhatTheRingKeepsBeforeItAndPastIt) {
  ScopedTempDir dir;
  const std::string text = variedText(kLong);
  writeFile(dir.path + "/long.zip", packOne(Packing::kZip, "long.dat", text));
  ByteSource s;
  ASSERT_TRUE(openPacked(s, dir.path + "/long.zip"));
  std::vector<char> buffer(size_t{2} << 20);
  bool error = false;
  // n must not exceed the 2 MiB buffer. The result is shorter than n when the listing ends first.
  auto readAt = [&](uint64_t at, size_t n) {
    EXPECT_TRUE(seekSource(s, at)) << at;
    const size_t got = readSource(s, buffer.data(), n, error);
    return std::string(buffer.data(), got);
  };
  // Beyond a full ring from the start, so getting here discards the first bytes. The read that
  // follows ends at the ring size plus 2 MiB, 1 MiB before the end of the text.
  const uint64_t far = kSourceRingBytes + (uint64_t{1} << 20);
  EXPECT_EQ(readAt(far, 1 << 20), text.substr(far, 1 << 20));
  // Back within what the ring keeps, back to the start (decompressed
  // again), forward past the ring, and to the end.
  const uint64_t near = far + (uint64_t{1} << 20) - kSourceKeepBehind + 10;
  // near lies 10 bytes after the oldest byte still kept behind the current position, just inside
  // the limit.
  EXPECT_EQ(readAt(near, 100), text.substr(near, 100));
  EXPECT_EQ(readAt(3, 1000), text.substr(3, 1000));
  // Asks for 1000 bytes where 5 are left and must get those 5. The next line then goes back after
  // the end has been reached.
  EXPECT_EQ(readAt(kLong - 5, 1000), text.substr(kLong - 5));
  EXPECT_EQ(readAt(17, 5), text.substr(17, 5));
  EXPECT_FALSE(error);

  // A pipe goes on, never back before what the ring keeps.
  FedPipe pipe(packOne(Packing::kZip, "long.dat", text));
  ByteSource p;
  ASSERT_TRUE(openPacked(p, pipe.path()));
  // Two reads of 2 MiB put the position at 4 MiB. Going back 100 bytes stays within the ring,
  // while offset 10 is long gone and cannot be decompressed again.
  ASSERT_EQ(readSource(p, buffer.data(), size_t{2} << 20, error), size_t{2} << 20);
  ASSERT_EQ(readSource(p, buffer.data(), size_t{2} << 20, error), size_t{2} << 20);
  EXPECT_TRUE(seekSource(p, (uint64_t{4} << 20) - 100));
  EXPECT_FALSE(seekSource(p, 10));
  // A refused seek is an answer, not a failure of the source.
  EXPECT_EQ(p.failure, SourceFailure::kNone);
}

TEST(ByteSource, FailuresKeptInTheSource) {
  ScopedTempDir dir;
  const std::string packed = packOne(Packing::kZip, "a.dat", variedText(100000));
  // Half a ZIP has lost the central directory at its end and part of the member's data.
  writeFile(dir.path + "/cut.zip", packed.substr(0, packed.size() / 2));
  writeFile(dir.path + "/plain.dat", "game ( name a )\n");
  writeFile(dir.path + "/two.zip", pack(Packing::kZip, {{"a.dat", "a", false}, {"b.dat", "b", false}}));
  char buffer[4096];
  struct Case {
    const char* file;
    const char* member;
    bool begins;
    SourceFailure failure;
  };
  // Only a member asked of a plain file is refused by beginSource itself. A missing or ambiguous
  // member lets it succeed and shows in the first read.
  const Case cases[] = {
      {"plain.dat", "", true, SourceFailure::kNone},
      {"plain.dat", "a.dat", false, SourceFailure::kNotAnArchive},
      {"two.zip", "", true, SourceFailure::kNoSuchMember},
      {"two.zip", "c.dat", true, SourceFailure::kNoSuchMember},
      {"two.zip", "b.dat", true, SourceFailure::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + "/" + c.member);
    ByteSource s;
    ASSERT_TRUE(openSourceFile(s, dir.path + "/" + c.file));
    EXPECT_EQ(beginSource(s, c.member), c.begins);
    bool error = false;
    if (c.begins) readSource(s, buffer, sizeof buffer, error);
    EXPECT_EQ(s.failure, c.failure);
    // An error from reading is expected only where the source began; a refused beginning leaves
    // just the failure to look at.
    EXPECT_EQ(error, c.begins && c.failure != SourceFailure::kNone);
    if (c.failure == SourceFailure::kNoSuchMember) {
      EXPECT_EQ(s.files, (std::vector<std::string>{"a.dat", "b.dat"}));
    }
  }
  ByteSource cut;
  ASSERT_TRUE(openSourceFile(cut, dir.path + "/cut.zip"));
  ASSERT_TRUE(beginSource(cut, ""));
  bool error = false;
  // Discards full reads until a short one; the damage must be reported by then, although
  // beginSource accepted the file.
  while (readSource(cut, buffer, sizeof buffer, error) == sizeof buffer) {
  }
  EXPECT_TRUE(error);
  EXPECT_EQ(cut.failure, SourceFailure::kDamaged);
  EXPECT_STRNE(cut.reason, "");
}

std::string entriesText(const PackListing& p) {
  std::string out;
  // An entry without a member ends in "| " with a trailing blank, which the expected texts below
  // have to include.
  for (const ListingEntry& e : p.entries) out += e.name + " | " + e.member + "\n";
  return out;
}

TEST(ListingEntries, AFolderAnArchiveAndASingleListing) {
  ScopedTempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.path + "/pack/b/deeper");
  // Neither this folder nor any other appears as an entry, only files do.
  fs::create_directories(dir.path + "/pack/empty");
  writeFile(dir.path + "/pack/z.dat", "z");
  writeFile(dir.path + "/pack/b/deeper/c.xml", "<mame/>");
  writeFile(dir.path + "/pack/a.dat.xz", packOne(Packing::kXz, "a.dat", "a"));
  const std::vector<Entry> members = {{"DATs/", "", true}, {"DATs/one.dat", "1", false}, {"two.xml", "2", false}};
  writeFile(dir.path + "/set.7z", pack(Packing::kSevenZip, members));
  writeFile(dir.path + "/set.tar.xz", pack(Packing::kTarXz, members));
  writeFile(dir.path + "/one.dat.gz", packOne(Packing::kGz, "one.dat", "game ( name a )\n"));
  writeFile(dir.path + "/nothing.zip", pack(Packing::kZip, {}));

  // Reused for the calls below, so each must replace what the last one left: the empty ZIP has to
  // yield no entries after an archive with two.
  PackListing p;
  ASSERT_TRUE(listPackEntries(dir.path + "/pack", p));
  EXPECT_EQ(p.kind, PackKind::kFolder);
  // Sorted by name and not in the order written, with paths relative to the folder. The compressed
  // a.dat.xz counts as one listing and has no member.
  EXPECT_EQ(entriesText(p), "a.dat.xz | \nb/deeper/c.xml | \nz.dat | \n");
  // Built with fs::path so that the separators match the platform's own, unlike the name, which
  // uses "/".
  EXPECT_EQ(p.entries[1].file, (fs::path(dir.path + "/pack") / "b" / "deeper" / "c.xml").string());
  // The compressed tar has to be looked into: by its first bytes it is only xz, as a.dat.xz is,
  // yet it must be listed as an archive.
  for (const char* archive : {"set.7z", "set.tar.xz"}) {
    SCOPED_TRACE(archive);
    ASSERT_TRUE(listPackEntries(dir.path + "/" + archive, p));
    EXPECT_EQ(p.kind, PackKind::kArchive);
    EXPECT_EQ(entriesText(p), "DATs/one.dat | DATs/one.dat\ntwo.xml | two.xml\n");
    EXPECT_EQ(p.entries[0].file, dir.path + "/" + archive);
    EXPECT_EQ(p.failure, SourceFailure::kNone);
  }
  ASSERT_TRUE(listPackEntries(dir.path + "/nothing.zip", p));
  EXPECT_EQ(p.kind, PackKind::kArchive);
  EXPECT_TRUE(p.entries.empty());
  for (const char* single : {"one.dat.gz", "pack/z.dat"}) {
    ASSERT_TRUE(listPackEntries(dir.path + "/" + single, p));
    EXPECT_EQ(p.kind, PackKind::kListing);
    // A single listing gives one entry, named by the path exactly as it was passed in.
    EXPECT_EQ(entriesText(p), dir.path + "/" + single + " | \n");
  }
  EXPECT_FALSE(listPackEntries(dir.path + "/missing", p));

  // Each entry opens as a byte source that gives its bytes.
  ASSERT_TRUE(listPackEntries(dir.path + "/set.tar.xz", p));
  ByteSource s;
  ASSERT_TRUE(openSourceFile(s, p.entries[1].file));
  ASSERT_TRUE(beginSource(s, p.entries[1].member));
  char buffer[8];
  bool error = false;
  // Both arguments are evaluated before the string is built, so the buffer is already filled when
  // its bytes are copied.
  EXPECT_EQ(std::string(buffer, readSource(s, buffer, sizeof buffer, error)), "2");
  EXPECT_FALSE(error);
}

}  // namespace
