// The report's shared text forms: the section header, the game line, the
// ROM line and the disk line. Lines are built in a caller's string, so a
// field of any length fits; only the description cut (41 bytes, never
// inside a UTF-8 character: descriptionCutLength) limits a game line.
#include <cstdio>

#include "report/report.h"

namespace {

constexpr int kLineWidth = 79;
constexpr size_t kGameLineDescription = 41;

void writeDashes(FILE* log, int count) {
  for (int i = 0; i < count; ++i) std::fputc('-', log);
}

}  // namespace

void writeSectionHeader(FILE* log, std::string_view title) {
  const int length = static_cast<int>(title.size());
  const int a = (kLineWidth - length) / 2;
  const int b = kLineWidth - a - length;
  writeDashes(log, a - 1);
  std::fputc(' ', log);
  std::fwrite(title.data(), 1, title.size(), log);
  std::fputc(' ', log);
  writeDashes(log, b - 1);
  std::fputs("\n\n", log);
}

void appendGameLine(std::string& out, const Game& game) {
  const std::string_view description = game.description;
  out.append(description.substr(0, descriptionCutLength(description, kGameLineDescription)));
  out.append(" [name: ");
  out.append(game.name);
  if (game.parentName != game.name) {
    out.append(" - parent: ");
    out.append(game.parentName);
  }
  out.push_back(']');
}

void appendRomLine(std::string& out, const Rom& rom) {
  out.append("rom ( name ");
  out.append(rom.name);
  if (!rom.merge.empty()) {
    out.append(" merge ");
    out.append(rom.merge);
  }
  out.append(" size ");
  out.append(rom.size);
  out.append(" crc ");
  out.append(rom.crc);
  out.append(" )");
}

void appendDiskLine(std::string& out, const Disk& disk) {
  out.append("disk ( name ");
  out.append(disk.name);
  if (!disk.merge.empty()) {
    out.append(" merge ");
    out.append(disk.merge);
  }
  if (!disk.sha1.empty()) {
    out.append(" sha1 ");
    out.append(disk.sha1);
  }
  out.append(" )");
}
