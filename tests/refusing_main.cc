// The program with the system's refusals of system/system.h made on
// request, for tests that run it as a child process: ROMDELTA_REFUSE holds
// a comma-separated list of
//   threads          no second thread can be started
//   held-lines-room  no room for held console lines can be had
//   held-lines-lost  held console lines are lost once written
//   log-writes       every write to the log fails
//   reads-at=N       reading a file fails at its byte offset N
//   memory-at=T:N    the N-th allocation (operator new or resizeBlock,
//                    counted from 1) of
//                    thread T and every later one of T fail; thread 0 is
//                    the main thread, 1 the first second thread started,
//                    and so on
//   renames-before-end=N
//                    the process ends at once (status 86), as if killed,
//                    after its N-th rename in a collection folder (-r)
//   end-before-rename=N
//                    the same, just before its N-th rename is tried
//   count-memory     prints "allocations:" and the count of each thread
//                    that allocated, in thread order, to standard error at
//                    the end, so that a test knows the points to refuse
// Anything else in the list ends the process with status 125 before the
// run, so that a misspelt refusal cannot pass for a test of the fallback.
//
// Allocations are counted from the start of the run, after this file has
// read its list. A thread is numbered by its first allocation: the program
// starts a second thread only once the previous one has ended, so the
// order of first allocations is the order of the starts. That holds for
// plain listings only: an archived one is decompressed on a thread of its
// own while the other listing may be loading, so with archives thread
// numbers are fixed only when second threads are refused.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "app/command_line.h"
#include "system/system.h"

namespace {

constexpr int kMaxThreads = 16;

std::atomic<bool> counting{false};
std::thread::id mainThread;
std::atomic<int> threadsSeen{1};
std::atomic<long> allocations[kMaxThreads];
int refusedThread = -1;
long refusedFrom = 0;

thread_local int threadNumber = -1;

// Whether this allocation is refused; counts it.
bool refusedNow() {
  if (!counting.load(std::memory_order_relaxed)) return false;
  if (threadNumber < 0)
    threadNumber = std::this_thread::get_id() == mainThread ? 0 : threadsSeen.fetch_add(1);
  if (threadNumber >= kMaxThreads) return false;
  const long n = allocations[threadNumber].fetch_add(1, std::memory_order_relaxed) + 1;
  return threadNumber == refusedThread && n >= refusedFrom;
}

void* allocate(size_t size) {
  if (refusedNow()) return nullptr;
  return std::malloc(size ? size : 1);
}

bool countMemory = false;

bool refuse(const std::string& what) {
  if (what == "threads") {
    refusals.secondThreads = true;
  } else if (what == "held-lines-room") {
    refusals.heldLinesRoom = true;
  } else if (what == "held-lines-lost") {
    refusals.heldLinesLost = true;
  } else if (what == "log-writes") {
    refusals.logWrites = true;
  } else if (what == "count-memory") {
    countMemory = true;
  } else if (what.rfind("memory-at=", 0) == 0) {
    char* end = nullptr;
    refusedThread = static_cast<int>(std::strtol(what.c_str() + 10, &end, 10));
    if (*end != ':') return false;
    refusedFrom = std::strtol(end + 1, &end, 10);
    return *end == '\0' && refusedThread >= 0 && refusedFrom >= 1;
  } else if (what.rfind("renames-before-end=", 0) == 0 && what.size() > 19) {
    char* end = nullptr;
    refusals.renamesBeforeEnd = std::strtoll(what.c_str() + 19, &end, 10);
    return *end == '\0' && refusals.renamesBeforeEnd >= 1;
  } else if (what.rfind("end-before-rename=", 0) == 0 && what.size() > 18) {
    char* end = nullptr;
    refusals.endBeforeRename = std::strtoll(what.c_str() + 18, &end, 10);
    return *end == '\0' && refusals.endBeforeRename >= 1;
  } else if (what.rfind("reads-at=", 0) == 0 && what.size() > 9) {
    char* end = nullptr;
    refusals.readsFailAt = std::strtoll(what.c_str() + 9, &end, 10);
    return *end == '\0' && refusals.readsFailAt >= 0;
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* list = std::getenv("ROMDELTA_REFUSE");
  std::string rest = list ? list : "";
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string what = rest.substr(0, comma);
    if (!refuse(what)) {
      std::fprintf(stderr, "unknown refusal: %s\n", what.c_str());
      return 125;
    }
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
  }
  mainThread = std::this_thread::get_id();
  refusals.blockRefused = refusedNow;
  counting = true;
  const int status = runCommandLine(argc, argv);
  counting = false;
  if (countMemory) {
    std::fprintf(stderr, "allocations:");
    for (int t = 0; t < threadsSeen && t < kMaxThreads; ++t)
      std::fprintf(stderr, " %ld", allocations[t].load());
    std::fprintf(stderr, "\n");
  }
  return status;
}

// Every form of operator new goes through allocate; the deleting forms
// match it.
void* operator new(size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) {
  if (void* p = allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
