// See fault_files.h.
//
// POSIX: the pipe is one pipe(2) whose read end the program opens as
// /dev/fd/N (it inherits the descriptor; the write end is close-on-exec, so
// the program sees the end of the data); a single writer thread writes the
// content once, and every open of /dev/fd/N reads the same pipe.
//
// Windows: a named pipe served by a few threads, each with an instance of
// its own that waits for a reader, so that the program's test-open and its
// read each get a pipe of their own at once. Each reader is written the
// whole content, and its pipe closed once it has every byte: it then reads
// the end of the data (a disconnection would discard what it has not read
// yet). The destructor lets the waiting servers go by connecting to them.
#include "fault_files.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef _WIN32

const char* const kNoFullDevice =
    "Windows has no device on which every write fails (/dev/full); the refused log writes "
    "(RefusedLogWrites) stand in for it";
const char* const kNoFifo = "Windows has no FIFOs in the file system";
const char* const kNoOpenDirectory = "a directory does not open as a file on Windows";

bool linkToFullDevice(const std::string&) { return false; }
std::string unreadableFile() { return "unreadable.dat"; }
void placeUnreadableFile(const std::string& dir) {
  std::string listing;
  while (listing.size() < (size_t{2} << 20)) listing += "game (\n\tname g\n\trom ( name a size 1 crc 12345678 )\n)\n";
  FILE* f = std::fopen((dir + "/unreadable.dat").c_str(), "wb");
  if (f) {
    std::fwrite(listing.data(), 1, listing.size(), f);
    std::fclose(f);
  }
}
std::string unreadableRefusal() { return "reads-at=" + std::to_string(1 << 20); }
bool makeFifo(const std::string&) { return false; }
int openFifoForWriting(const std::string&) { return -1; }
void closeFifo(int) {}

struct FedPipe::State {
  std::string name;
  std::string content;
  std::atomic<bool> stopping{false};
  std::atomic<int> running{0};
  std::vector<std::thread> servers;
};

namespace {

constexpr int kInstances = 4;  // more than the program opens the pipe at once

// One instance of the pipe after another: each waits for a reader, writes
// it the whole content and closes once the reader has every byte.
HANDLE newInstance(const std::string& name) {
  return CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                          PIPE_UNLIMITED_INSTANCES, 65536, 0, 0, nullptr);
}

// Serves first, then fresh instances, until the pipe is destroyed.
void servePipe(FedPipe::State* s, HANDLE first) {
  HANDLE pipe = first;
  while (pipe != INVALID_HANDLE_VALUE) {
    const bool connected = ConnectNamedPipe(pipe, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
    if (connected && !s->stopping) {
      size_t done = 0;
      while (done < s->content.size()) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(s->content.size() - done, 65536));
        if (!WriteFile(pipe, s->content.data() + done, chunk, &wrote, nullptr) || wrote == 0) break;
        done += wrote;
      }
      FlushFileBuffers(pipe);
    }
    CloseHandle(pipe);
    pipe = s->stopping ? INVALID_HANDLE_VALUE : newInstance(s->name);
  }
  --s->running;
}

}  // namespace

FedPipe::FedPipe(const std::string& content) : state(new State) {
  static std::atomic<int> count{0};
  state->name = "\\\\.\\pipe\\romdelta-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(count++);
  state->content = content;
  // Every instance exists before the constructor returns: the program may
  // open the pipe at once.
  for (int i = 0; i < kInstances; ++i) {
    const HANDLE first = newInstance(state->name);
    if (first == INVALID_HANDLE_VALUE) break;
    ++state->running;
    state->servers.emplace_back(servePipe, state.get(), first);
  }
  if (state->servers.empty()) state->name.clear();
}

FedPipe::~FedPipe() {
  state->stopping = true;
  // Servers waiting for a reader are let go by connecting to them.
  while (state->running > 0) {
    HANDLE self = CreateFileA(state->name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (self != INVALID_HANDLE_VALUE) CloseHandle(self);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (std::thread& server : state->servers) server.join();
}

bool FedPipe::ok() const { return !state->name.empty(); }
std::string FedPipe::path() const { return state->name; }

#else

const char* const kNoFullDevice = nullptr;
const char* const kNoFifo = nullptr;
const char* const kNoOpenDirectory = nullptr;

bool linkToFullDevice(const std::string& path) { return symlink("/dev/full", path.c_str()) == 0; }
std::string unreadableFile() { return "/proc/self/mem"; }
void placeUnreadableFile(const std::string&) {}
std::string unreadableRefusal() { return ""; }
bool makeFifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }
int openFifoForWriting(const std::string& path) { return open(path.c_str(), O_WRONLY | O_NONBLOCK); }
void closeFifo(int fd) { close(fd); }

struct FedPipe::State {
  int readEnd = -1;
  std::thread writer;
};

FedPipe::FedPipe(const std::string& content) : state(new State) {
  signal(SIGPIPE, SIG_IGN);  // a writer whose reader gave up must not end the tests
  int fds[2];
  if (pipe(fds) != 0) return;
  fcntl(fds[1], F_SETFD, FD_CLOEXEC);  // the program must see the end of the data
  state->readEnd = fds[0];
  state->writer = std::thread([fd = fds[1], content] {
    size_t done = 0;
    while (done < content.size()) {
      ssize_t n = write(fd, content.data() + done, content.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
  });
}

FedPipe::~FedPipe() {
  if (state->readEnd >= 0) close(state->readEnd);
  if (state->writer.joinable()) state->writer.join();
}

bool FedPipe::ok() const { return state->readEnd >= 0; }
std::string FedPipe::path() const { return "/dev/fd/" + std::to_string(state->readEnd); }

#endif
