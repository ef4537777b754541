// The special files some tests give the program to make a fault or a
// stream happen, the part of the tests that differs between platforms:
//
// - a link to /dev/full, on which every write fails (POSIX systems only);
// - a listing that opens like a file but whose reading fails: /proc/self/mem
//   on Linux, whose first read fails; on Windows a large listing whose reads
//   the program built with refusals (tests/refusing_main.cc) fails past its
//   first MiB, which no other listing of these tests reaches;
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
extern const char* const kNoFifo;
// A directory that opens for reading like a file, whose reads fail.
extern const char* const kNoOpenDirectory;

// Makes path a link to the always-full device. False when it cannot.
bool linkToFullDevice(const std::string& path);

// The unreadable listing's name, for a run in the folder that
// placeUnreadableFile has made it in where it is a file of its own.
std::string unreadableFile();
void placeUnreadableFile(const std::string& dir);
// The refusals (RunOptions::refuse) that make its reading fail: "" where it
// fails of itself.
std::string unreadableRefusal();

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
