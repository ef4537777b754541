// Whether two paths name one regular file (under any name: a link, a hard
// link, another spelling of the path), the one file access of the run that
// differs between platforms.
#ifndef ROMDELTA_APP_SAME_FILE_H_
#define ROMDELTA_APP_SAME_FILE_H_

// True when path names an existing regular file and other names that same
// file; false otherwise, also when either cannot be looked at.
bool sameRegularFile(const char* path, const char* other);

#endif  // ROMDELTA_APP_SAME_FILE_H_
