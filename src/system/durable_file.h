// Writing a small file so that what was written survives a kill or a
// power loss: the record of the renames (-r, rename_record.h) is appended
// to line by line, each append flushed to the disk before the program
// goes on, and replaced whole by a file written beside it, flushed and
// then renamed over it.
//
// POSIX: open with O_APPEND and O_NOFOLLOW (a link is never written
// through), write, fdatasync (fsync where there is none); a file made and
// a file replaced also have their folder flushed (fsync on the folder),
// so that the name itself is on the disk. Windows: CreateFileW with
// GENERIC_WRITE and FILE_FLAG_OPEN_REPARSE_POINT, positioned at the end,
// WriteFile, FlushFileBuffers; the replacement by MoveFileExW with
// MOVEFILE_REPLACE_EXISTING and MOVEFILE_WRITE_THROUGH. The platform's
// calls are in durable_file_posix.cc and durable_file_windows.cc.
#ifndef ROMDELTA_SYSTEM_DURABLE_FILE_H_
#define ROMDELTA_SYSTEM_DURABLE_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

struct DurableFile {
  intptr_t handle = -1;  // a file descriptor, or a Windows HANDLE
};

// Opens the file for appending, made when missing (its folder then
// flushed). False with the system's reason in `message`.
bool openDurable(const char* path, DurableFile& f, std::string& message);

// Appends the bytes and flushes them to the disk. False with the reason.
bool appendDurable(DurableFile& f, std::string_view bytes, std::string& message);

void closeDurable(DurableFile& f);

// Writes `bytes` to tmpPath (replacing it), flushes them, renames tmpPath
// over path and flushes the folder. False with the reason (tmpPath then
// removed).
bool replaceDurable(const char* path, const char* tmpPath, std::string_view bytes, std::string& message);

#endif  // ROMDELTA_SYSTEM_DURABLE_FILE_H_
