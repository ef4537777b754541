// The example pair in XML with its parents named by id (each machine's id
// its name written as a number, each cloneof a cloneofid, the clones
// standing before their parents) gives, in every mode, the hand-written
// report of the example: every report follows from the parent, however it
// is named.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Numbers the machines (or games) by name (ids "0001" and on, in file order), names
// each parent by its number, and moves every clone in front of the
// machines.
std::string withCloneIds(const std::string& xml) {
  std::map<std::string, std::string> ids;
  std::vector<std::string> machines, clones;
  const std::string element = xml.find("\t<machine ") != std::string::npos ? "machine" : "game";
  const std::string endTag = "</" + element + ">\n";
  const size_t first = xml.find("\t<" + element + " ");
  const size_t end = xml.rfind(endTag) + endTag.size();
  for (size_t at = first; at < end;) {
    const size_t close = xml.find(endTag, at) + endTag.size();
    std::string m = xml.substr(at, close - at);
    const size_t name = m.find("name=\"") + 6;
    const std::string id = std::string(4 - std::to_string(ids.size() + 1).size(), '0') + std::to_string(ids.size() + 1);
    ids[m.substr(name, m.find('"', name) - name)] = id;
    m.insert(m.find('"', name) + 1, " id=\"" + id + "\"");
    (m.find(" cloneof=\"") != std::string::npos ? clones : machines).push_back(m);
    at = close;
  }
  std::string body;
  for (std::string m : clones) {
    const size_t at = m.find(" cloneof=\"") + 10;
    const std::string parent = m.substr(at, m.find('"', at) - at);
    m.replace(at - 10, 10 + parent.size() + 1, " cloneofid=\"" + ids.at(parent) + "\"");
    body += m;
  }
  for (const std::string& m : machines) body += m;
  return xml.substr(0, first) + body + xml.substr(end);
}

TEST(CloneIdsRun, TheExampleWithParentsNamedByIdGivesItsReports) {
  ScopedTempDir dir;
  writeFile(dir.path + "/old.xml", withCloneIds(readFile(sourcePath("examples/old.xml"))));
  writeFile(dir.path + "/new.xml", withCloneIds(readFile(sourcePath("examples/new.xml"))));
  ASSERT_NE(readFile(dir.path + "/old.xml").find("cloneofid=\"0001\""), std::string::npos);
  ASSERT_EQ(readFile(dir.path + "/new.xml").find(" cloneof="), std::string::npos);
  const std::vector<std::pair<std::vector<std::string>, const char*>> modes = {
      {{}, "summary.log"}, {{"-v"}, "verbose.log"}, {{"-m"}, "merged.log"}, {{"-s"}, "split.log"}, {{"-n"}, "nonmerged.log"}};
  for (const auto& [options, expected] : modes) {
    SCOPED_TRACE(expected);
    std::vector<std::string> args = options;
    args.push_back("old.xml");
    args.push_back("new.xml");
    RunResult r = runRomdelta(args, dir.path);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readText(dir.path + "/romdelta.log"), readFile(sourcePath(std::string("tests/app/expected/") + expected)));
  }
}

}  // namespace
