// The checks of the real-data pack tests: the file lists of an archive and
// a folder, the test's own pairing of two packs (Side: key -> path inside
// the pack, and the listings known to be renamed), runs on each pair
// alone, and checkPackRun, which holds a pack run's log against them: the
// Listings section as the test's pairing makes it, and every part (of the
// pairs run alone) equal to the log of that pair's own run.
#ifndef ROMDELTA_TESTS_APP_PACK_RUN_CHECKS_H_
#define ROMDELTA_TESTS_APP_PACK_RUN_CHECKS_H_

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace pack_checks {

// The files of an archive, "./" left out, in its order.
inline std::vector<std::string> archiveFiles(const std::string& path) {
  std::vector<std::string> names;
  archive* a = archive_read_new();
  archive_read_support_filter_all(a);
  archive_read_support_format_all(a);
  if (archive_read_open_filename(a, path.c_str(), 1 << 16) == ARCHIVE_OK) {
    archive_entry* e;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
      if (archive_entry_filetype(e) != AE_IFREG) continue;
      std::string name = archive_entry_pathname(e);
      if (name.rfind("./", 0) == 0) name = name.substr(2);
      names.push_back(name);
    }
  }
  archive_read_free(a);
  return names;
}

inline std::vector<std::string> folderFiles(const std::string& root) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file())
      names.push_back(std::filesystem::relative(e.path(), root).generic_string());
  return names;
}

struct Side {
  std::string path;                        // as given to the program
  std::map<std::string, std::string> keys;  // key -> path inside the pack
  long long passedOver = 0;
};

// The test's own pairing rule for these packs: a listing's key is its path
// below the top folder (a software list's: its file name without ".xml").
inline Side sideOf(const std::string& path, const std::vector<std::string>& files, bool softwareLists) {
  Side side;
  side.path = path;
  for (const std::string& f : files) {
    const std::string below = f.substr(f.find('/') + 1);
    const bool listing = softwareLists ? below.size() > 4 && below.substr(below.size() - 4) == ".xml"
                                       : below.size() > 4 && below.substr(below.size() - 4) == ".dat";
    if (!listing) {
      ++side.passedOver;
      continue;
    }
    side.keys[softwareLists ? below.substr(0, below.size() - 4) : below] = f;
  }
  return side;
}

struct Single {
  std::string key, oldName, newName;
  bool changed = false;
  std::string log;
  std::string renamedFrom;  // a listing renamed: the old key
  // Its line in the Listings section (always there for a listing renamed).
  std::string line() const {
    return key + ": " + oldName + " -> " + newName + (renamedFrom.empty() ? "" : " (renamed from " + renamedFrom + ")") +
           "\n";
  }
};

// Listings renamed between two packs, old key -> new key.
using Renames = std::map<std::string, std::string>;

// Runs each pair alone, on several threads, each in a folder of its own.
inline void runAlone(std::vector<Single>& pairs, const std::vector<std::string>& mode, const std::string& cwd) {
  std::atomic<size_t> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      const std::string dir = cwd + "/alone" + std::to_string(t);
      std::filesystem::create_directories(dir);
      for (size_t i; (i = next++) < pairs.size();) {
        std::vector<std::string> args = mode;
        args.push_back(pairs[i].oldName);
        args.push_back(pairs[i].newName);
        RunResult r = runRomdelta(args, dir);
        EXPECT_EQ(r.status, 0) << pairs[i].key << r.out;
        pairs[i].changed = r.out.find("No differences found") == std::string::npos;
        pairs[i].log = readText(dir + "/romdelta.log");
      }
    });
  }
  for (std::thread& t : threads) t.join();
}

// Checks a pack run's log against the test's pairing and the runs alone.
// `every` picks the pairs run alone: all (1) or every n-th.
inline void checkPackRun(const Side& o, const Side& n, const std::vector<std::string>& mode,
                  const std::string& cwd, size_t every, const Renames& renames = {}) {
  std::vector<std::string> args = mode;
  args.push_back(o.path);
  args.push_back(n.path);
  RunResult r = runRomdelta(args, cwd);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string log = readText(cwd + "/romdelta.log");
  std::string removed, added;
  std::vector<Single> pairs;
  std::set<std::string> renamedTo;
  for (const auto& [from, to] : renames) renamedTo.insert(to);
  for (const auto& [key, inner] : o.keys) {
    auto other = n.keys.find(key);
    auto renamed = renames.find(key);
    if (renamed != renames.end()) {
      ASSERT_EQ(other, n.keys.end()) << key;
      ASSERT_TRUE(n.keys.count(renamed->second)) << renamed->second;
      pairs.push_back({renamed->second, o.path + "/" + inner, n.path + "/" + n.keys.at(renamed->second), false, "",
                       key});
    } else if (other == n.keys.end()) {
      removed += "< " + key + " (" + o.path + "/" + inner + ")\n";
    } else {
      pairs.push_back({key, o.path + "/" + inner, n.path + "/" + other->second, false, "", ""});
    }
  }
  for (const auto& [key, inner] : n.keys)
    if (!o.keys.count(key) && !renamedTo.count(key)) added += "> " + key + " (" + n.path + "/" + inner + ")\n";
  const std::string head = "---------------------------------- Listings -----------------------------------\n\n";
  ASSERT_EQ(log.substr(0, head.size()), head);
  const size_t end = log.find("\n\n", head.size());
  const std::string listings = log.substr(head.size(), end - head.size() + 1);
  // The changed pairs, as the section names them.
  std::set<std::string> changedKeys;
  size_t unchangedLine = listings.find(" listings unchanged\n");
  ASSERT_NE(unchangedLine, std::string::npos);
  const size_t countAt = listings.rfind('\n', unchangedLine) + 1;
  const long long unchanged = std::stoll(listings.substr(countAt, unchangedLine - countAt));
  const std::string lines = listings.substr(removed.size() + added.size(), countAt - removed.size() - added.size());
  EXPECT_EQ(listings.substr(0, removed.size() + added.size()), removed + added);
  std::string expectedLines;
  std::vector<Single> chosen;
  for (size_t i = 0; i < pairs.size(); ++i)
    if (i % every == 0 || !pairs[i].renamedFrom.empty()) chosen.push_back(pairs[i]);
  runAlone(chosen, mode, cwd);
  size_t changedCount = 0;
  for (const Single& p : pairs) {
    if (lines.find(p.line()) != std::string::npos) ++changedCount;
    if (!p.renamedFrom.empty()) {
      EXPECT_NE(lines.find(p.line()), std::string::npos) << p.key;
    }
  }
  for (const Single& p : chosen) {
    EXPECT_EQ(lines.find(p.line()) != std::string::npos, p.changed || !p.renamedFrom.empty()) << p.key;
    const std::string banner = "==== " + p.key + " ====\n";
    const size_t at = log.find(banner);
    if (!p.changed) {
      EXPECT_EQ(at, std::string::npos) << p.key;
      continue;
    }
    ASSERT_NE(at, std::string::npos) << p.key;
    const size_t from = at + banner.size();
    const size_t next = log.find("\n==== ", from - 1);
    EXPECT_EQ(log.substr(from, next == std::string::npos ? std::string::npos : next + 1 - from), p.log)
        << p.key;
  }
  EXPECT_EQ(static_cast<long long>(changedCount) + unchanged, static_cast<long long>(pairs.size()));
  EXPECT_NE(listings.find(std::to_string(o.passedOver + n.passedOver) + " files passed over\n"),
            std::string::npos);
  EXPECT_EQ(listings.find("not paired"), std::string::npos);
  EXPECT_EQ(listings.find("not compared"), std::string::npos);
}

inline std::string dataDir(const char* folder) {
  const std::string real = sharedDataDir();
  return real.empty() ? "" : real + "/../" + folder;
}

// Unpacks every regular file of the archive into the folder `to`, under
// its path, with libarchive's reader.
inline void unpackTree(const std::string& from, const std::string& to) {
  archive* a = archive_read_new();
  archive_read_support_filter_all(a);
  archive_read_support_format_all(a);
  ASSERT_EQ(archive_read_open_filename(a, from.c_str(), 1 << 16), ARCHIVE_OK) << from;
  archive_entry* e;
  std::vector<char> block(1 << 16);
  while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
    if (archive_entry_filetype(e) != AE_IFREG) continue;
    const std::filesystem::path path = std::filesystem::path(to) / archive_entry_pathname(e);
    std::filesystem::create_directories(path.parent_path());
    std::string content;
    la_ssize_t got;
    while ((got = archive_read_data(a, block.data(), block.size())) > 0) content.append(block.data(), got);
    writeFile(path.string(), content);
  }
  archive_read_free(a);
}

}  // namespace pack_checks

#endif  // ROMDELTA_TESTS_APP_PACK_RUN_CHECKS_H_
