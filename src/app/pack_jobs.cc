// See pack_jobs.h. Jobs are handed out largest first (by the size of
// their files) through one atomic counter; the threads are this one and as many second threads as the
// machine has processors less one (none when the system refuses them).
// On a terminal, a progress line counts the jobs done, overwriting itself.
#include "app/pack_jobs.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <new>
#include <thread>

#include "app/collection_folders.h"
#include "app/update_file_names.h"
#include "app/renamed_files.h"
#include "compare/compare.h"
#include "listing/listing.h"
#include "pack/pack_html.h"
#include "pack/pack_json.h"
#include "report/html_report.h"
#include "report/json_report.h"
#include "report/report.h"
#include "system/system.h"

namespace {

// Loads the two listings of each pair of a pack run, compares them and leaves the rendered result
// for whoever puts the final report together. runPackJobsOf sorts the pairs into one Shared, then
// every thread runs work on it, which draws pairs and passes each to runJob. Report parts go to a
// scratch file the thread opened for itself; the pair's PairOutcome records which file and the
// offset and size of each part, so parts can be found again whatever order the jobs ended in.
// Console text is gathered in the outcome for the same reason. Shared's lock covers what threads
// change in common, such as the failure flag and the progress line.
struct Shared {
  Shared(PackRun& r, PackJobs& j) : run(r), jobs(j) {}
  PackRun& run;
  PackJobs& jobs;
  std::vector<size_t> order;  // the jobs, largest first
  // Ends above order.size(), as each thread draws one number too many before it stops: 10 jobs on
  // 4 threads leave it at 14.
  std::atomic<size_t> next{0};
  std::atomic<size_t> done{0};
  size_t total = 0;
  bool progress = false;
  std::mutex lock;  // the progress line and jobs.scratch
  std::vector<std::string> updatePaths;  // with -u: each pair's datafile
};

// A pair without a job is never put in the order, so its outcome stays as it was before the run.
bool hasJob(const ListingPair& p) { return p.status != PairStatus::kNotPaired; }

// Loads one listing of the pair into dat; the console lines of a load that
// failed go to the outcome. Returns whether it loaded.
// Loads without held lines print as they go, one load at a time.
std::mutex unheldConsole;

// A listing left over keeps its held bytes: it may be loaded again as one
// renamed (renamed_listings.h).
bool loadListing(const SideListing& l, ArchiveFiles* held, bool keepBytes, Dat& dat, PairOutcome& out) {
  dat = Dat();
  dat.fileName = l.name;
  HeldLines lines;
  const bool holding = holdLines(lines);
  // Locked only when the lines cannot be held: the load then prints directly, and the lock keeps
  // two such loads from mixing their lines. It is released on return.
  std::unique_lock<std::mutex> console(unheldConsole, std::defer_lock);
  if (!holding) console.lock();
  int failed;
  // Both are needed to load from memory: a position and the archive's files it counts in.
  // Otherwise the listing is loaded by the file name set above.
  if (l.held != kNoPosition && held) {
    failed = loadDatFromBytes(dat, held->files[l.held], holding ? &lines : nullptr, keepBytes);
  } else {
    failed = loadDat(dat, holding ? &lines : nullptr);
  }
  // Held lines are passed on only here, so whatever a successful load had to say is dropped.
  if (failed) {
    ++out.failures;
    // Held text that lost something is not quoted in part; one line naming the listing replaces
    // it.
    if (lines.lost)
      out.console += "Error reading " + l.name + "\n";
    else if (lines.size)
      out.console.append(lines.text.get(), lines.size);
    freeDat(dat);
  }
  return failed == 0;
}

// The CRCs are views taken from dat's ROMs, so this has to run before freeDat. A game without ROMs
// is still recorded, with an empty list.
void keepGames(GameRecords& records, bool removed, const Dat& dat, const Game& game) {
  std::vector<std::string_view> crcs;
  crcs.reserve(game.romCount);
  for (const Rom& rom : romsOf(dat, game)) crcs.push_back(rom.crc);
  keepGameRecord(records, removed, game.name, crcs);
}

// Opens the thread's scratch file on first need, so a thread whose pairs show nothing creates
// none. After a failed open the slot stays -1 and the thread's next part tries again.
FILE* scratchOf(Shared& s, int& slot) {
  if (slot >= 0) return s.jobs.scratch[static_cast<size_t>(slot)];
  std::lock_guard<std::mutex> hold(s.lock);
  FILE* f = openScratchFile();
  if (!f) {
    s.jobs.scratchFailed = true;
    return nullptr;
  }
  s.jobs.scratch.push_back(f);
  slot = static_cast<int>(s.jobs.scratch.size() - 1);
  return f;
}

// Appends up to three parts in a row to the thread's file: text, JSON, HTML. No other thread
// writes to that file, so the difference of two positions is a part's size: text from 100 to 340
// gives partSize 240 and jsonAt 340, and without JSON jsonSize is 0. Running out of memory in one
// part sets scratchFailed but still records the size and goes on to the next.
void writePart(Shared& s, int& slot, const ListingPair& p, PairOutcome& out, const Dat& oldDat, const Dat& newDat,
               const Changes& changes, const ReportLists& lists) {
  FILE* f = scratchOf(s, slot);
  if (!f) return;
  out.scratch = slot;
  out.partAt = static_cast<int64_t>(ftello(f));
  try {
    writeReport(f, lists.sets, s.jobs.verbose, oldDat, changes, s.jobs.withDisks ? &newDat : nullptr,
                &lists.chd);
  } catch (const std::bad_alloc&) {
    std::lock_guard<std::mutex> hold(s.lock);
    s.jobs.scratchFailed = true;
  }
  out.partSize = static_cast<int64_t>(ftello(f)) - out.partAt;
  out.jsonAt = static_cast<int64_t>(ftello(f));
  if (s.jobs.withJson) {
    try {
      JsonWriter w(f, kPackJsonPartDepth);
      beginJsonObject(w);
      writeJsonKey(w, "key");
      writeJsonText(w, p.key);
      writeJsonKey(w, "report");
      beginJsonObject(w);
      writeJsonHead(w, s.jobs.setType, s.jobs.verbose);
      writeJsonPair(w, lists.sets, oldDat, newDat, changes, s.jobs.withDisks, &lists.chd);
      endJsonObject(w);
      endJsonObject(w);
      finishJson(w);
    } catch (const std::bad_alloc&) {
      std::lock_guard<std::mutex> hold(s.lock);
      s.jobs.scratchFailed = true;
    }
  }
  out.jsonSize = static_cast<int64_t>(ftello(f)) - out.jsonAt;
  if (!s.jobs.withHtml) return;
  {
    // The number is drawn from a counter shared by all threads, so it is unique in the run but
    // follows the order in which jobs get here, not the order of the pairs.
    std::lock_guard<std::mutex> hold(s.lock);
    out.htmlPart = ++s.jobs.htmlParts;
  }
  out.htmlAt = static_cast<int64_t>(ftello(f));
  try {
    HtmlWriter w(f);
    beginHtmlPart(w, out.htmlPart, p);
    writeHtmlPair(w, htmlPartPrefix(out.htmlPart), 3, lists, s.jobs.verbose, oldDat, newDat, changes,
                  s.jobs.withDisks);
    endHtmlPart(w);
  } catch (const std::bad_alloc&) {
    std::lock_guard<std::mutex> hold(s.lock);
    s.jobs.scratchFailed = true;
  }
  out.htmlSize = static_cast<int64_t>(ftello(f)) - out.htmlAt;
}

void writeUpdate(Shared& s, const ListingPair& p, PairOutcome& out, const Dat& oldDat,
                 const Dat& newDat, const Changes& changes, const SetTypeResult& sets) {
  const Dat* disks = s.jobs.withDisks ? &oldDat : nullptr;
  // This test must come before the path is looked up: updatePaths is filled only when there is an
  // update folder.
  if (s.jobs.updateDir.empty() || !updateDatafileHasGames(newDat, changes, disks, &sets)) return;
  // The pair's index is worked out from its address, so p must be the element of run.pairs itself;
  // a copy would give a meaningless index.
  const std::string& path = s.updatePaths[&p - s.run.pairs.data()];
  std::error_code error;
  // The error is not looked at here; the file write that follows decides whether the pair counts
  // as failed.
  std::filesystem::create_directories(
      std::filesystem::path(std::u8string(path.begin(), path.end())).parent_path(), error);
  HeldLines lines;
  const bool holding = holdLines(lines);
  if (writeUpdateFile(path.c_str(), s.run.oldSide.listings[p.oldListing].name.c_str(),
                      s.run.newSide.listings[p.newListing].name.c_str(), s.jobs.logPath,
                      newDat, changes, disks,
                      holding ? &lines : nullptr, &sets) != 0) {
    ++out.failures;
    if (lines.size) out.console.append(lines.text.get(), lines.size);
  }
}

// Works in the order load, compare, render, record, free. The changes point at games inside the
// two Dats, so both must stay loaded until the last record is kept. A pair with either side failed
// to load is not compared.
void runJob(Shared& s, size_t i, int& slot) {
  ListingPair& p = s.run.pairs[i];
  PairOutcome& out = s.jobs.outcomes[i];
  Dat oldDat, newDat;
  const bool leftOver = p.status == PairStatus::kRemoved || p.status == PairStatus::kAdded;
  const bool oldLoaded = p.oldListing != kNoPosition &&
                         loadListing(s.run.oldSide.listings[p.oldListing], s.jobs.oldHeld, leftOver, oldDat, out);
  const bool newLoaded = p.newListing != kNoPosition &&
                         loadListing(s.run.newSide.listings[p.newListing], s.jobs.newHeld, leftOver, newDat, out);
  // A side that has no listing has not failed: an added pair has no old listing, and its oldFailed
  // stays false.
  p.oldFailed = p.oldListing != kNoPosition && !oldLoaded;
  p.newFailed = p.newListing != kNoPosition && !newLoaded;
  try {
    if (p.status == PairStatus::kPaired && oldLoaded && newLoaded) {
      Changes changes;
      matchGames(oldDat, newDat, changes, kSideBySidePairings, s.jobs.withDisks);
      p.changed = !changes.games.empty() || !changes.diskGames.empty();
      const bool withCollection = !s.jobs.collectionDirs.empty();
      CollectionNames collection;
      if (withCollection) {
        readListingCollection(s.jobs.collectionDirs,
                              listingFolderName(s.run.oldSide.listings[p.oldListing].key), collection);
        // An unchanged pair never reaches shownChanges, which otherwise gets out.counts, so its
        // needed sets are counted here.
        if (!p.changed) neededSets(oldDat, SET_NONE, collectionView(collection, false), out.counts);
      }
      if (p.changed) {
        // Declared outside the call because shown is a reference that may refer to it and is used
        // until the end of this block.
        Changes kept;
        ReportLists lists;
        const Changes& shown =
            shownChanges(s.jobs.setType, s.jobs.withDisks, withCollection ? &collection : nullptr,
                         s.jobs.collectionOnly, oldDat, newDat, changes, kept, lists, out.counts);
        // Sets to rebuild are enough to show a pair, even when no game change is left to show.
        out.shown = !shown.games.empty() || !shown.diskGames.empty() || !lists.sets.rebuild.empty();
        for (const GameChange& c : shown.games) {
          if (c.flags & CHG_GAME_REMOVED) ++p.gamesRemoved;
          else if (c.flags & CHG_GAME_ADDED) ++p.gamesAdded;
          else ++p.gamesChanged;
        }
        if (out.shown) {
          writePart(s, slot, p, out, oldDat, newDat, shown, lists);
          writeUpdate(s, p, out, oldDat, newDat, shown, lists.sets);
        }
      }
      // Renames and game records are taken from the full changes, not from shown, so narrowing the
      // report to a collection does not hide a game from them.
      if (s.jobs.withRenames)
        addPairRenames(out.renames, changes, listingFolderName(s.run.oldSide.listings[p.oldListing].key),
                       listingFolderName(p.key));
      for (const GameChange& c : changes.games) {
        if (c.flags & CHG_GAME_REMOVED) keepGames(out.games, true, oldDat, *c.oldGame);
        if (c.flags & CHG_GAME_ADDED) keepGames(out.games, false, newDat, *c.newGame);
      }
    } else if (p.status == PairStatus::kRemoved && oldLoaded) {
      for (const Game& g : oldDat.games) keepGames(out.games, true, oldDat, g);
    } else if (p.status == PairStatus::kAdded && newLoaded) {
      for (const Game& g : newDat.games) keepGames(out.games, false, newDat, g);
    }
  } catch (const std::bad_alloc&) {
    out.console += "Not enough memory\n";
    ++out.failures;
    // Set even if both listings loaded, so that the pair counts as failed rather than as compared.
    p.oldFailed = true;
  }
  freeDat(newDat);
  freeDat(oldDat);
}

void work(Shared& s) {
  // Lives as long as the thread's loop, so all of its pairs share one scratch file.
  int slot = -1;
  for (;;) {
    const size_t k = s.next.fetch_add(1);
    if (k >= s.order.size()) break;
    const size_t i = s.order[k];
    try {
      runJob(s, i, slot);
    } catch (const std::bad_alloc&) {  // a name or a console line: the pair is not compared
      PairOutcome& out = s.jobs.outcomes[i];
      ++out.failures;
      // Clearing and shrinking gives the text's memory back; what the pair had to say so far is
      // lost with it.
      out.console.clear();
      out.console.shrink_to_fit();
      std::lock_guard<std::mutex> hold(s.lock);
      s.jobs.scratchFailed = true;  // the run ends with "Not enough memory"
    }
    // Failed jobs count as done too, so the line still reaches the total.
    const size_t done = s.done.fetch_add(1) + 1;
    if (s.progress) {
      std::lock_guard<std::mutex> hold(s.lock);
      std::printf("\r%llu of %llu listings compared", static_cast<unsigned long long>(done),
                  static_cast<unsigned long long>(s.total));
      std::fflush(stdout);
    }
  }
}

}  // namespace

void runPackJobs(PackRun& run, PackJobs& jobs) {
  jobs.outcomes.assign(run.pairs.size(), PairOutcome());
  std::vector<size_t> all(run.pairs.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  runPackJobsOf(run, jobs, all);
}

// Outcomes are not reset here: jobs.outcomes must already have an element for each index in
// entries, and failures and console text add to what is there.
void runPackJobsOf(PackRun& run, PackJobs& jobs, const std::vector<size_t>& entries) {
  Shared s(run, jobs);
  if (!jobs.updateDir.empty()) s.updatePaths = updateDatafilePaths(jobs.updateDir, run.pairs);
  // The largest pairs first, so that no large one is left to run alone at
  // the end; the log's order does not depend on it.
  std::vector<uint64_t> sizes(run.pairs.size(), 0);
  // Sizes are indexed by pair, not by place in the order. A pair weighs both its files, so 3 MB
  // and 4 MB sort as 7; equal weights keep the order of entries.
  for (size_t i : entries) {
    const ListingPair& p = run.pairs[i];
    if (!hasJob(p)) continue;
    if (p.oldListing != kNoPosition) sizes[i] += run.oldSide.listings[p.oldListing].size;
    if (p.newListing != kNoPosition) sizes[i] += run.newSide.listings[p.newListing].size;
    s.order.push_back(i);
  }
  std::stable_sort(s.order.begin(), s.order.end(), [&](size_t a, size_t b) { return sizes[a] > sizes[b]; });
  s.total = s.order.size();
  s.progress = outputIsTerminal();
  const unsigned processors = processorCount();
  // No more threads than jobs, and at least this one: 8 processors and 3 jobs give 3, of which the
  // loop starts two.
  const size_t threads = std::min<size_t>(processors, std::max<size_t>(s.total, 1));
  std::vector<std::thread> others;
  for (size_t t = 1; t < threads; ++t) {
    std::thread second;
    // A refused thread only ends the starting; those already running and this one draw the
    // remaining jobs from the same counter.
    if (!startSecondThread(second, [&s] { work(s); })) break;
    others.push_back(std::move(second));
  }
  work(s);
  // The threads hold a reference to s, a local, so they must have ended before this returns.
  for (std::thread& t : others) t.join();
  if (s.progress && s.total) {
    // Overwrites the progress line with 60 blanks and puts the cursor back at its start.
    std::printf("\r%*s\r", 60, "");
    std::fflush(stdout);
  }
}
