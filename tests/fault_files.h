// The special files some tests give the program to make a fault or a
// stream happen, the part of the tests that differs between platforms:
//
// - a link to /dev/full, on which every write fails (POSIX systems only);
// - /proc/self/mem, which opens like a file but whose first read fails
//   (Linux only);
// - a pipe fed by a thread, named by a path the program opens: /dev/fd/N on
//   POSIX systems (as a shell's process substitution gives), a named pipe
//   \\.\pipe\... on Windows;
// - a FIFO in the file system (POSIX systems only);
// - a directory opened as a file (POSIX systems only).
//
// Where a platform lacks one, the function says so, and the test skips
// with the reason (kNo... below).
#ifndef ROMDELTA_TESTS_FAULT_FILES_H_
#define ROMDELTA_TESTS_FAULT_FILES_H_

#include <memory>
#include <string>

// The reasons to skip, or nullptr where the platform has the file.
extern const char* const kNoFullDevice;
extern const char* const kNoUnreadableFile;
extern const char* const kNoFifo;
// A directory that opens for reading like a file, whose reads fail.
extern const char* const kNoOpenDirectory;

// Makes path a link to the always-full device. False when it cannot.
bool linkToFullDevice(const std::string& path);

// A file that opens but cannot be read ("" where there is none).
std::string unreadableFile();

// Makes a FIFO at path. False when it cannot.
bool makeFifo(const std::string& path);

// Opens the FIFO at path for writing without waiting for a reader; -1 while
// no reader has it open.
int openFifoForWriting(const std::string& path);
void closeFifo(int fd);

// A pipe that a thread feeds with content, every time the program opens it
// (the program test-opens a listing before it reads it), until the pipe is
// destroyed.
struct FedPipe {
  explicit FedPipe(const std::string& content);
  ~FedPipe();
  bool ok() const;
  std::string path() const;

  struct State;
  std::unique_ptr<State> state;
};

#endif  // ROMDELTA_TESTS_FAULT_FILES_H_
