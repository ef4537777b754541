// Loading a listing file: the front door's one path from a file name to an
// indexed Dat and its console lines.
//
// initDat finds what the name means: a pipe, which it leaves for loadDat
// to open (opening a pipe and closing it again would lose a finished
// writer's bytes), a file, or a member of an archive (input/member_path.h),
// which it checks is there (input/byte_source.h, checkListingFile). A
// compressed file is not read for the check: its load's source begins
// there and then, and the check waits for the listing's first byte
// (begun_listing.h); so do the bytes of a compressed tar's only file that
// a look at the archive kept. initDats begins both listings of a run
// before it waits for either.
//
// loadDat has one path for every listing. It opens the listing's byte
// source (input/byte_source.h: a file or a pipe, read as it is, or an
// archive member or a compressed file, decompressed on a thread of its own
// as it is read), prints "Loading %s...", tells the format once from the
// source's first bytes (listing_format.h) and hands the source to the
// reader of that format: XML to the XML reader, which reads it as it comes
// (and, where the source can be read again, from its start when its fast
// path gives up), so that no more of a decompressed XML listing is held
// than the reader keeps; listinfo text is mapped when it is a plain
// regular file and read whole into one block otherwise (a decompressed
// one within the memory bound), UTF-16 text then converted to UTF-8
// (input/utf16_text.h), and the text goes to the listinfo reader, whose
// records refer into it; listinfo text that yields no game and does not
// open a header block (listinfo_header.h) is no listing, and fails as
// such. A RomCenter DAT is held the same way and goes to its reader,
// whose errors name their line as XML errors do. Every failure, running out of memory anywhere
// included, comes back here as one Outcome: the Dat is released and the
// pending "Loading" line ended with the one message in one place
// (reportFailure); success ends it with the counts. The lines go to
// standard output, or into held lines (system/system.h) when given.
//
// Every file is opened in binary mode on every platform: the readers strip
// CR themselves, and text mode (Windows) would turn CR LF into LF and stop
// at a ^Z byte, so that the XML reader's offsets no longer match the file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "input/byte_source.h"
#include "input/file_bytes.h"
#include "input/member_path.h"
#include "input/utf16_text.h"
#include "listing/archive_files.h"
#include "listing/begun_listing.h"
#include "listing/listinfo/listinfo_header.h"
#include "listing/listinfo/listinfo_reader.h"
#include "listing/listing.h"
#include "listing/listing_format.h"
#include "listing/romcenter/romcenter_head.h"
#include "listing/romcenter/romcenter_reader.h"
#include "listing/xml/xml_reader.h"
#include "system/system.h"

namespace {

// Ends the "Loading" console line with the counts (see shownGameCount).
int printCounts(const Dat& dat, HeldLines* held) {
  printConsole(held, " %lld games (%lld ROMs)\n", static_cast<long long>(shownGameCount(dat)),
               static_cast<long long>(shownRomCount(dat)));
  return 0;
}

// "Error opening" for an archive without the member asked for: the files
// it holds, one a line, so that the user can name one.
void printMemberChoice(HeldLines* held, const Dat& dat, const std::vector<std::string>& files) {
  if (files.empty()) {
    printConsole(held, "Error opening %s: it holds no files\n", dat.fileName.c_str());
    return;
  }
  // %llu rather than %zu: the format check of the Windows build's printf
  // knows no z.
  printConsole(held, "Error opening %s: it holds %llu %s; name one as %s/<file>\n",
               dat.fileName.c_str(), static_cast<unsigned long long>(files.size()),
               files.size() == 1 ? "file" : "files", listingFilePath(dat).c_str());
  for (const std::string& name : files) printConsole(held, "%s\n", name.c_str());
}

// How loading an open listing ended.
struct Outcome {
  SourceFailure failure = SourceFailure::kNone;  // the source's, or kNoMemory
  bool malformed = false;  // an XML listing that is not well-formed, or a broken RomCenter DAT; see xmlError
  bool notListing = false;  // listinfo text that yields no game and opens no header
  XmlError xmlError;
};

Outcome failedWith(SourceFailure failure) {
  Outcome o;
  o.failure = failure;
  return o;
}

// Replaces the UTF-16 bytes the Dat holds (mapped or read, the byte-order
// mark first) with the same text in UTF-8.
SourceFailure convertUtf16(Dat& dat, std::string_view bytes, bool bigEndian) {
  std::unique_ptr<char[]> text;
  size_t size = 0;
  if (!utf16ToUtf8(bytes.substr(2), bigEndian, text, size)) return SourceFailure::kNoMemory;
  dat.mapping.reset();
  dat.unpacked.reset();
  dat.text = std::move(text);
  dat.textSize = size;
  return SourceFailure::kNone;
}

// Gets a listing's bytes: mapped from a plain regular file (a file whose
// reads tests refuse is read instead, so that they reach it), else read
// whole, `start` first. The Dat holds them.
SourceFailure holdListingBytes(Dat& dat, ByteSource& source, std::string_view start, std::string_view& bytes) {
  MappedBytes mapped;
  if (refusals.readsFailAt < 0 && isPlainFileSource(source) && mapFile(source.file, mapped)) {
    dat.mapping = {mapped.bytes, FileMappingRelease{mapped.size, mapped.unmap}};
    bytes = std::string_view(mapped.bytes, mapped.size);
    digestWholeSource(source, bytes);
    return SourceFailure::kNone;
  }
  char* block = nullptr;
  size_t size = 0;
  const SourceFailure failure = readWholeSource(source, start, block, size);
  if (failure != SourceFailure::kNone) return failure;
  dat.unpacked.reset(block);
  bytes = std::string_view(block, size);
  return SourceFailure::kNone;
}

// Reads a RomCenter DAT from the bytes the Dat holds; its errors are
// reported as an XML listing's are, with their line.
Outcome readRomCenterBytes(Dat& dat, std::string_view bytes) {
  RomCenterError error;
  Outcome o;
  if (readRomCenter(dat, bytes.data(), bytes.size(), error) != 0) {
    o.malformed = true;
    o.xmlError.line = error.line;
    o.xmlError.message = error.message;
  }
  return o;
}

// Reads listinfo text, UTF-16 text as its UTF-8 (which may be a RomCenter
// DAT saved as UTF-16).
Outcome loadListinfo(Dat& dat, ByteSource& source, ListingFormat format, std::string_view start) {
  std::string_view bytes;
  SourceFailure failure = holdListingBytes(dat, source, start, bytes);
  if (failure != SourceFailure::kNone) return failedWith(failure);
  if (format != ListingFormat::kListinfo) {
    failure = convertUtf16(dat, bytes, format == ListingFormat::kListinfoUtf16BE);
    if (failure != SourceFailure::kNone) return failedWith(failure);
    bytes = std::string_view(dat.text.get(), dat.textSize);
    if (isRomCenterStart(bytes)) return readRomCenterBytes(dat, bytes);
  }
  readListinfo(dat, bytes.data(), bytes.size());
  Outcome o;
  o.notListing = dat.gameCount == 0 && !opensHeaderBlock(bytes);
  return o;
}

Outcome loadRomCenter(Dat& dat, ByteSource& source, std::string_view start) {
  std::string_view bytes;
  const SourceFailure failure = holdListingBytes(dat, source, start, bytes);
  if (failure != SourceFailure::kNone) return failedWith(failure);
  return readRomCenterBytes(dat, bytes);
}

// Loads from a source that is ready to be read: a file's once it has
// begun (beginSource), bytes in memory at once.
Outcome loadFromReadySource(Dat& dat, ByteSource& source) {
  std::string start;  // the bytes that tell XML from listinfo text
  const ListingFormat format = readListingStart(source, start);
  if (source.failure != SourceFailure::kNone) return failedWith(source.failure);
  if (format == ListingFormat::kRomCenter) return loadRomCenter(dat, source, start);
  if (format != ListingFormat::kXml) return loadListinfo(dat, source, format, start);
  Outcome o;
  if (readXmlSource(dat, source, start, o.xmlError) == 0) return o;
  if (o.xmlError.readError)
    o.failure = source.failure != SourceFailure::kNone ? source.failure : SourceFailure::kReadError;
  else if (o.xmlError.noMemory)
    o.failure = SourceFailure::kNoMemory;
  else
    o.malformed = true;
  return o;
}

Outcome loadFromSource(Dat& dat, ByteSource& source) {
  if (!beginSource(source, dat.member)) return failedWith(source.failure);
  return loadFromReadySource(dat, source);
}

// Ends the pending "Loading" line with the one message of the failure.
void reportFailure(const Dat& dat, const Outcome& o, const ByteSource& source, HeldLines* held) {
  const char* name = dat.fileName.c_str();
  if (o.malformed) {
    printConsole(held, "\nError reading %s: line %ld: %s\n", name, o.xmlError.line, o.xmlError.message);
    return;
  }
  if (o.notListing) {
    printConsole(held, "\nError reading %s: not a listing\n", name);
    return;
  }
  switch (o.failure) {
    case SourceFailure::kNone:
    case SourceFailure::kReadError:
      printConsole(held, "\nError reading %s\n", name);
      return;
    case SourceFailure::kNoMemory:
      printConsole(held, "\nFailed to allocate memory for dat\n");
      return;
    case SourceFailure::kDamaged:
      printConsole(held, "\nError reading %s: %s\n", name, source.reason);
      return;
    case SourceFailure::kNoSuchMember:
      printConsole(held, "\n");
      printMemberChoice(held, dat, source.files);
      return;
    case SourceFailure::kNotAnArchive:
      printConsole(held, "\nError opening %s\n", name);
      return;
  }
}

// Whether the path names a FIFO (a named pipe, or a process substitution's
// /dev/fd entry). Opening one for the test open and closing it again would
// let a writer that has written everything finish, and its bytes would be
// gone before loadDat opens it: a pipe is opened once, by loadDat.
bool namesPipe(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_fifo(std::filesystem::status(std::filesystem::path(path), error));
}

}  // namespace

void parseListingText(Dat& dat) { readListinfo(dat, dat.text.get(), dat.textSize); }

void parseListing(Dat& dat, std::string_view text) {
  dat.text.reset(new char[text.size() ? text.size() : 1]);
  if (!text.empty()) std::memcpy(dat.text.get(), text.data(), text.size());
  dat.textSize = text.size();
  parseListingText(dat);
}

namespace {

// The test open's first part, which prints nothing: the failure found
// (kNotAnArchive for "Error opening"), or a compressed listing begun.
struct Opening {
  SourceFailure failure = SourceFailure::kNone;
  std::vector<std::string> files;  // kNoSuchMember: the archive's files
  bool begun = false;              // dat.begun waits for confirmBegunListing
};

Opening beginOpening(Dat& dat, std::string_view fileName, ArchiveFiles* looked) {
  dat = Dat();
  dat.fileName = std::string(fileName);
  Opening o;
  if (looked && looked->read) {  // a compressed tar, read whole already
    if (looked->files.size() == 1) {
      beginHeldListing(dat, std::move(looked->files[0]));
    } else {
      o.failure = SourceFailure::kNoSuchMember;
      o.files = looked->names;
    }
    return o;
  }
  if (namesPipe(dat.fileName)) return o;
  FILE* f = std::fopen(dat.fileName.c_str(), "rb");
  if (!f || isDirectory(f)) {
    if (f) std::fclose(f);
    f = nullptr;
    MemberPath split;
    if (splitMemberPath(dat.fileName, split)) {
      dat.openPath = split.file;
      dat.member = split.member;
      f = std::fopen(dat.openPath.c_str(), "rb");
    }
    if (!f) {
      o.failure = SourceFailure::kNotAnArchive;
      return o;
    }
  }
  if (isRegularFile(f) && isCompressedFile(listingFilePath(dat))) {
    // Its test open is the load's own read (begun_listing.h).
    std::fclose(f);
    const BeginOutcome begun = beginCompressedListing(dat);
    o.begun = begun == BeginOutcome::kBegun;
    if (begun == BeginOutcome::kNotAnArchive || begun == BeginOutcome::kCannotOpen)
      o.failure = SourceFailure::kNotAnArchive;
    return o;
  }
  if (isRegularFile(f)) o.failure = checkListingFile(f, dat.member, o.files);
  std::fclose(f);
  return o;
}

// The test open's second part: a begun listing confirmed, and the message.
int finishOpening(Dat& dat, Opening& o) {
  if (o.begun) {
    const BeginOutcome confirmed = confirmBegunListing(dat, o.files);
    if (confirmed == BeginOutcome::kNoSuchMember) o.failure = SourceFailure::kNoSuchMember;
    if (confirmed == BeginOutcome::kNotAnArchive) o.failure = SourceFailure::kNotAnArchive;
  }
  if (o.failure == SourceFailure::kNone) return 0;
  if (o.failure == SourceFailure::kNoSuchMember)
    printMemberChoice(nullptr, dat, o.files);
  else
    std::printf("Error opening %s\n", dat.fileName.c_str());
  return 1;
}

}  // namespace

int initDat(Dat& dat, std::string_view fileName, ArchiveFiles* looked) {
  Opening o = beginOpening(dat, fileName, looked);
  return finishOpening(dat, o);
}

int initDats(Dat& oldDat, std::string_view oldName, ArchiveFiles* oldLooked, Dat& newDat,
             std::string_view newName, ArchiveFiles* newLooked) {
  Opening oldOpening = beginOpening(oldDat, oldName, oldLooked);
  Opening newOpening = beginOpening(newDat, newName, newLooked);
  const int failures = finishOpening(oldDat, oldOpening);
  return failures + finishOpening(newDat, newOpening);
}

int loadDat(Dat& dat, HeldLines* held) {
  std::unique_ptr<BegunListing> begun = takeBegunListing(dat);
  if (begun && begun->held.bytes) return loadDatFromBytes(dat, begun->held, held);
  ByteSource fresh;
  ByteSource& source = begun ? begun->source : fresh;
  if (!begun && !openSourceFile(source, listingFilePath(dat))) {
    printConsole(held, "Error opening %s\n", dat.fileName.c_str());
    return 1;
  }
  printConsole(held, "Loading %s...", dat.fileName.c_str());
  Outcome o;
  try {
    o = begun ? loadFromReadySource(dat, source) : loadFromSource(dat, source);
  } catch (const std::bad_alloc&) {
    o = failedWith(SourceFailure::kNoMemory);
  }
  closeSource(source);
  dat.bytesCrc = ~source.digest;
  dat.bytesRead = source.digested;
  if (o.failure == SourceFailure::kNone && !o.malformed && !o.notListing) return printCounts(dat, held);
  freeDat(dat);
  reportFailure(dat, o, source, held);
  return 1;
}

int loadDatFromBytes(Dat& dat, HeldFile& file, HeldLines* held, bool keepBytes) {
  ByteSource source;
  memorySource(source, std::string_view(file.bytes ? file.bytes.get() : "", file.size));
  printConsole(held, "Loading %s...", dat.fileName.c_str());
  Outcome o;
  try {
    o = loadFromReadySource(dat, source);
  } catch (const std::bad_alloc&) {
    o = failedWith(SourceFailure::kNoMemory);
  }
  closeSource(source);
  dat.bytesCrc = ~source.digest;
  dat.bytesRead = source.digested;
  if (!keepBytes) {
    file.bytes.reset();  // the Dat holds what it keeps of them
    file.size = 0;
  }
  if (o.failure == SourceFailure::kNone && !o.malformed && !o.notListing) return printCounts(dat, held);
  freeDat(dat);
  reportFailure(dat, o, source, held);
  return 1;
}
