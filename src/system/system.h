// What the program asks of the system that the system may refuse: a second
// thread, room for the console lines held back while a listing loads on
// one, the bytes of a listing and the blocks they are decompressed into,
// the writes to the log.
//
// Held console lines are a growable buffer in memory that console printing
// appends to instead of writing to standard output; once their turn comes
// they are written out in one piece. When the buffer cannot grow, the lines
// are lost (HeldLines::lost) and the caller must make them good. Each request is made
// in one place, here, so that every refusal has one way into the program:
// tests set Refusals to refuse on purpose and so run each fallback and each
// message that a refusal leads to. Outside tests Refusals stays all off and
// every request goes straight to the system.
//
// This folder uses nothing of the program; every other folder may use it.
#ifndef ROMDELTA_SYSTEM_SYSTEM_H_
#define ROMDELTA_SYSTEM_SYSTEM_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

// The requests that tests make the system refuse. Set before a run starts,
// never changed while one runs.
struct Refusals {
  bool secondThreads = false;  // no second thread can be started
  bool heldLinesRoom = false;  // no room for held console lines can be had
  bool heldLinesLost = false;  // held console lines are lost once written
  bool logWrites = false;      // every write to the log fails
  // Reading a file fails at this byte offset of the file (a pipe: at
  // once), and no listing is mapped but read; -1: never.
  int64_t readsFailAt = -1;
  // Asked before every resizeBlock; true refuses that one. Null: never.
  bool (*blockRefused)() = nullptr;
  // The process ends at once (status kEndedAfterRenamesStatus) after this
  // many renames have been made (folder_entries.h); -1: never.
  int64_t renamesBeforeEnd = -1;
  // The process ends at once (the same status) just before its N-th
  // rename is tried, after everything before it was written; -1: never.
  int64_t endBeforeRename = -1;
  // Renames are made as on a file system that cannot rename without
  // replacing in one step (folder_entries_posix.cc's fallback).
  bool renameNoReplaceLacking = false;
};

// The exit status of a process ended by Refusals::renamesBeforeEnd or
// Refusals::endBeforeRename.
constexpr int kEndedAfterRenamesStatus = 86;

extern Refusals refusals;

// Starts fn on `thread`. Returns false, starting nothing, when the system
// has no thread to give, or no memory for the thread's state.
template <typename Fn>
bool startSecondThread(std::thread& thread, Fn&& fn) {
  if (refusals.secondThreads) return false;
  try {
    thread = std::thread(std::forward<Fn>(fn));
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Calls fn(i) for every i below n, spread over this thread and up to
// threads - 1 second threads (fewer, down to none, when the system refuses
// them), and returns once every call has returned. fn must not throw.
template <typename Fn>
void forEachOnThreads(size_t n, unsigned threads, Fn fn) {
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < n;) fn(i);
  };
  std::thread others[16];
  unsigned started = 0;
  while (started + 1 < threads && started < 16 && startSecondThread(others[started], work)) ++started;
  work();
  for (unsigned t = 0; t < started; ++t) others[t].join();
}

// Console lines held in memory.
struct HeldLines {
  std::unique_ptr<char[]> text;
  size_t size = 0;
  size_t capacity = 0;
  bool lost = false;  // a line could not be held: the text is incomplete
};

// Gets the room that lines are held in at first. Returns false when none
// can be had; the lines must then be printed as they come.
bool holdLines(HeldLines& held);

// Prints to standard output (flushed at once, so that a pending line shows),
// or, with `held`, appends to the held lines. As printf.
void printConsole(HeldLines* held, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes the held lines to standard output.
void printHeldLines(const HeldLines& held);

// Reads up to n bytes from f into `to`, as fread does. Fewer only at the
// end of the file or on a read error, which sets `failed`.
size_t readBytes(FILE* f, void* to, size_t n, bool& failed);

// Resizes a block of bytes obtained from malloc (null: obtains one) as
// realloc does. Returns null, the block left as it was, when memory
// cannot be had.
void* resizeBlock(void* block, size_t size);

// A temporary file open for reading and writing in binary mode, removed
// when it is closed (or the process ends); nullptr when none can be had.
// (platform.cc, as outputIsTerminal and processorCount.)
FILE* openScratchFile();

// Whether standard output is a terminal (where a progress line may
// overwrite itself).
bool outputIsTerminal();

// The processors this process may run on (at least 1): on Linux those of
// its affinity mask, so that a run under taskset uses as many threads as
// it was given processors.
unsigned processorCount();

// Opens a file for writing as fopen(name, "w") does, or returns nullptr.
FILE* openForWriting(const char* name);

#endif  // ROMDELTA_SYSTEM_SYSTEM_H_
