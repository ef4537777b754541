// See listing_kind.h. A table of signatures, each a byte string at an
// offset; bzip2 is checked apart because its header carries a variable
// block size digit between two fixed parts.
#include "input/listing_kind.h"

namespace {

struct Signature {
  ListingKind kind;
  size_t offset;
  std::string_view bytes;
};

using namespace std::string_view_literals;

constexpr Signature kSignatures[] = {
    {ListingKind::kZip, 0, "PK\x03\x04"sv},
    {ListingKind::kZip, 0, "PK\x05\x06"sv},  // an archive without members
    {ListingKind::kSevenZip, 0, "7z\xBC\xAF\x27\x1C"sv},
    {ListingKind::kGzip, 0, "\x1F\x8B\x08"sv},
    {ListingKind::kXz, 0, "\xFD" "7zXZ\x00"sv},
    {ListingKind::kZstd, 0, "\x28\xB5\x2F\xFD"sv},
    {ListingKind::kTar, 257, "ustar"sv},
};

bool hasAt(std::string_view bytes, size_t offset, std::string_view part) {
  return bytes.size() >= offset + part.size() && bytes.substr(offset, part.size()) == part;
}

// "BZh", the block size '1'..'9', then the magic of a compressed block
// (the digits of pi) or of the end of an empty stream (of its root).
bool isBzip2(std::string_view bytes) {
  if (!hasAt(bytes, 0, "BZh") || bytes.size() < 10 || bytes[3] < '1' || bytes[3] > '9') return false;
  return hasAt(bytes, 4, "\x31\x41\x59\x26\x53\x59"sv) || hasAt(bytes, 4, "\x17\x72\x45\x38\x50\x90"sv);
}

}  // namespace

ListingKind listingKindOf(std::string_view firstBytes) {
  for (const Signature& s : kSignatures)
    if (hasAt(firstBytes, s.offset, s.bytes)) return s.kind;
  if (isBzip2(firstBytes)) return ListingKind::kBzip2;
  return ListingKind::kPlain;
}
