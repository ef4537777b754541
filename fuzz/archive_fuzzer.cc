// Fuzz target: the archive reader on arbitrary bytes.
//
// The input is a whole file held in memory, as a pipe's content is held.
// Its kind is told from its first bytes; plain text is the listing
// fuzzer's. The reader is run as the test open runs it (the files only)
// and as the load runs it (the listing extracted), under a bound of 4 MiB
// so that a bomb fails quickly as out of memory. Whatever the bytes:
// - a damaged archive has a reason, and the listing is empty unless found;
// - the listing extracted never exceeds the bound;
// - a load that finds its listing follows a test open that found it too,
//   with the same files listed;
// - the extracted bytes, read as a listing (listinfo, and XML when they
//   look like it), meet the index invariants, and XML read while it grows
//   (published by another thread in pieces) gives what it gives whole.
// The same is done with a member named, "a", which the test open and the
// load must agree on as well.
#include <algorithm>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <thread>

#include "fuzz_check.h"
#include "input/archive_input.h"
#include "input/archive_reader.h"
#include "input/byte_source.h"
#include "input/piece_stream.h"
#include "listing/listing.h"
#include "listing/listing_format.h"
#include "input/listing_kind.h"
#include "listing/xml/xml_reader.h"
#include "listing_checks.h"

namespace {

constexpr size_t kBound = size_t{4} << 20;

void unpack(std::string_view bytes, ListingKind kind, std::string_view member, bool extract, Unpacking& u) {
  ArchiveInput input;
  input.memory = bytes;
  u.kind = kind;
  u.member = member;
  u.extract = extract;
  u.bound = kBound;
  unpackListing(input, u);
  FUZZ_CHECK(u.status != UnpackStatus::kReadError);  // memory cannot fail to read
  if (u.status == UnpackStatus::kDamaged) FUZZ_CHECK(u.reason != nullptr && u.reason[0] != '\0');
  FUZZ_CHECK(u.listing.size <= kBound);
  FUZZ_CHECK(u.listing.size <= u.listing.capacity);
  if (!extract) FUZZ_CHECK(u.listing.bytes == nullptr);
}

// Reads the XML text as the load reads a listing while it is
// decompressed: a writer thread puts it into a small ring in pieces of 1
// to 64 KiB, and the reader takes it from there as it comes.
int parseWhileGrowing(std::string_view text, Dat& dat, XmlError& error) {
  PieceStream pieces;
  initPieceStream(pieces, size_t{3} << 16);
  std::thread writer([&] {
    size_t at = 0, piece = 1;
    while (at < text.size()) {
      char* to = nullptr;
      const size_t room = pieceRoom(pieces, to, std::min(piece, text.size() - at));
      if (room == 0) break;
      std::memcpy(to, text.data() + at, room);
      publishPiece(pieces, room);
      at += room;
      piece = piece * 7 % 65536 + 1;
    }
    endPieces(pieces, false);
  });
  ByteSource source;
  pieceSource(source, pieces);
  std::string start;
  readListingStart(source, start);
  const int failed = readXmlSource(dat, source, start, error);
  stopPieces(pieces);
  writer.join();
  return failed;
}

void checkListing(const UnpackedBytes& listing) {
  const std::string_view text(listing.bytes ? listing.bytes : "", listing.size);
  Dat dat;
  parseListing(dat, text);
  checkLoadedDat(dat, text);
  if (isXmlListingStart(text)) {
    Dat xml, grown;
    XmlError error, grownError;
    const int failed = parseXmlListing(xml, text, error);
    if (failed == 0) checkIndexedDat(xml);
    FUZZ_CHECK(parseWhileGrowing(text, grown, grownError) == failed);
    FUZZ_CHECK(grown.games.size() == xml.games.size() && grown.roms.size() == xml.roms.size());
    FUZZ_CHECK(grownError.line == error.line && !grownError.readError);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ListingKind kind = listingKindOf(bytes.substr(0, kListingKindBytes));
  if (kind == ListingKind::kPlain) return 0;
  for (std::string_view member : {std::string_view(), std::string_view("a")}) {
    Unpacking probe, load;
    unpack(bytes, kind, member, false, probe);
    unpack(bytes, kind, member, true, load);
    if (load.status == UnpackStatus::kOk) {
      FUZZ_CHECK(probe.status == UnpackStatus::kOk);
      FUZZ_CHECK(probe.files == load.files);
      checkListing(load.listing);
    }
  }
  return 0;
}
