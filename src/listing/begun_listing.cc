// See begun_listing.h. The Dat holds the begun listing through an opaque
// pointer (listing/dat knows no sources) released by releaseBegun.
#include "listing/begun_listing.h"

#include <memory>
#include <utility>

namespace {

void releaseBegun(void* begun) { delete static_cast<BegunListing*>(begun); }

void keep(Dat& dat, std::unique_ptr<BegunListing> begun) {
  // The unique_ptr to void cannot delete a BegunListing by itself, so releaseBegun travels with it
  // as the deleter and casts back to the real type.
  dat.begun = std::unique_ptr<void, BegunSourceRelease>(begun.release(), BegunSourceRelease{releaseBegun});
}

}  // namespace

BeginOutcome beginCompressedListing(Dat& dat) {
  auto begun = std::make_unique<BegunListing>();
  ByteSource& source = begun->source;
  if (!openSourceFile(source, listingFilePath(dat))) return BeginOutcome::kCannotOpen;
  // On failure the local begun is destroyed on return, and dat.begun stays as it was.
  if (!beginSource(source, dat.member))
    return source.failure == SourceFailure::kNotAnArchive ? BeginOutcome::kNotAnArchive : BeginOutcome::kLeftToLoad;
  keep(dat, std::move(begun));
  return BeginOutcome::kBegun;
}

BeginOutcome confirmBegunListing(Dat& dat, std::vector<std::string>& files) {
  ByteSource& source = static_cast<BegunListing*>(dat.begun.get())->source;
  char first;
  bool error = false;
  // The returned count is ignored: a listing that yields no byte still counts as begun unless
  // error is set.
  readSource(source, &first, 1, error);
  BeginOutcome outcome = BeginOutcome::kBegun;
  if (error && source.failure == SourceFailure::kNoSuchMember) {
    // Moved out now, because source lies inside dat.begun, which the reset below destroys.
    files = std::move(source.files);
    outcome = BeginOutcome::kNoSuchMember;
  } else if (error && source.failure == SourceFailure::kNotAnArchive) {
    outcome = BeginOutcome::kNotAnArchive;
  } else if (error || !seekSource(source, 0)) {
    outcome = BeginOutcome::kLeftToLoad;  // damage, a read error, no memory: the load says so
  }
  if (outcome != BeginOutcome::kBegun) dat.begun.reset();
  return outcome;
}

void beginHeldListing(Dat& dat, HeldFile&& file) {
  auto begun = std::make_unique<BegunListing>();
  begun->held = std::move(file);
  // The view must be taken from begun->held, after the move, since that buffer lives as long as
  // the source reading it.
  memorySource(begun->source, std::string_view(begun->held.bytes ? begun->held.bytes.get() : "", begun->held.size));
  keep(dat, std::move(begun));
}

std::unique_ptr<BegunListing> takeBegunListing(Dat& dat) {
  // release() skips releaseBegun and leaves dat.begun null, so the listing has one owner.
  return std::unique_ptr<BegunListing>(static_cast<BegunListing*>(dat.begun.release()));
}
