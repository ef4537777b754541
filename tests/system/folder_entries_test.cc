// The no-overwrite rename on real folders: a file, a folder and a link,
// to a free name and to a taken one, with the system's one-step rename and
// with the fallback of a file system that lacks it; and a folder's names.
#include "system/folder_entries.h"

#include <gtest/gtest.h>

#include <string>

#include "rename/folder_state.h"
#include "system/system.h"
#include "test_support.h"

namespace {

// Every case runs twice, with the flag in refusals off and then on, and both runs must give the
// same result and the same folder state.
TEST(FolderEntries, RenamesWithoutEverReplacing) {
  struct Case {
    const char* entry;  // as makeEntries makes it
    const char* from;
    bool taken;         // the target "to" is there already
    // Each file is expected to hold the name it was made under, so "to=a" shows that a moved,
    // while "a=a" beside "to=to" shows that neither entry was touched.
    const char* after;  // the folder's state after the rename
  } cases[] = {
      {"a", "a", false, "to=a\n"},
      {"a", "a", true, "a=a\nto=to\n"},
      {"d/", "d", false, "to/\nto/f=d/f\n"},
      {"d/", "d", true, "d/\nd/f=d/f\nto=to\n"},
      {"l@gone", "l", false, "to@gone\n"},
      {"l@gone", "l", true, "l@gone\nto=to\n"},
  };
  for (const bool lacking : {false, true}) {
    for (const Case& c : cases) {
      ScopedTempDir dir;
      const std::string entry = c.entry;
      // Link cases are skipped where the folder's system cannot make links; the others still run.
      if (entry.find('@') != std::string::npos && !canMakeLinks(dir.path)) continue;
      makeEntries(dir.path, {c.entry});
      // A file inside the folder shows that the contents move with it: d/f must turn up as to/f,
      // still holding "d/f".
      if (entry.back() == '/') makeEntries(dir.path, {"d/f"});
      if (c.taken) makeEntries(dir.path, {"to"});
      refusals.renameNoReplaceLacking = lacking;
      std::string message;
      const RenameResult result =
          renameNoReplace((dir.path + "/" + c.from).c_str(), (dir.path + "/to").c_str(), message);
      // The flag outlives this case, so it is cleared before anything is checked and later tests
      // start without it.
      refusals.renameNoReplaceLacking = false;
      EXPECT_EQ(result, c.taken ? RenameResult::kTaken : RenameResult::kDone) << c.entry << lacking;
      EXPECT_EQ(folderState(dir.path), c.after) << c.entry << lacking;
    }
  }
}

TEST(FolderEntries, ReportsTheSystemsMessage) {
  ScopedTempDir dir;
  makeEntries(dir.path, {"file"});
  std::string message;
  EXPECT_EQ(renameNoReplace((dir.path + "/missing").c_str(), (dir.path + "/to").c_str(), message),
            RenameResult::kFailed);
  EXPECT_FALSE(message.empty());
  // Here the target lies below a plain file, so the rename must report kFailed, not kTaken, and
  // leave the source in place.
  EXPECT_EQ(renameNoReplace((dir.path + "/file").c_str(), (dir.path + "/file/to").c_str(), message),
            RenameResult::kFailed);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(folderState(dir.path), "file=file\n");
}

TEST(FolderEntries, ReadsAFoldersNames) {
  ScopedTempDir dir;
  makeEntries(dir.path, {"b", "a/", "\xc3\xa9t\xc3\xa9.zip"});
  std::string names, message;
  ASSERT_TRUE(readFolderNames(dir.path.c_str(), names, message));
  std::vector<std::string> got;
  // The names come in one string, each ended by a NUL, the last one too: for "a\0b\0", at goes 0,
  // 2, 4 and stops at the size.
  for (size_t at = 0; at < names.size();) {
    const size_t end = names.find('\0', at);
    got.push_back(names.substr(at, end - at));
    at = end + 1;
  }
  // A folder's names come in no fixed order.
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "\xc3\xa9t\xc3\xa9.zip"}));
  EXPECT_FALSE(readFolderNames((dir.path + "/b").c_str(), names, message));
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(entryKind((dir.path + "/a").c_str()), EntryKind::kFolder);
  EXPECT_EQ(entryKind((dir.path + "/b").c_str()), EntryKind::kOther);
  EXPECT_EQ(entryKind((dir.path + "/c").c_str()), EntryKind::kNone);
  std::string made;
  // A folder that is already there counts as success, but a file under that name does not.
  EXPECT_TRUE(makeFolder((dir.path + "/a").c_str(), made));
  EXPECT_TRUE(makeFolder((dir.path + "/n").c_str(), made));
  EXPECT_FALSE(makeFolder((dir.path + "/b").c_str(), made));
  EXPECT_EQ(entryKind((dir.path + "/n").c_str()), EntryKind::kFolder);
}

}  // namespace
