// A loaded Dat shown as text, so that listing tests compare whole results
// with one expected string and a failure shows the whole difference.
//
// The first line gives the stored counts: "<games> games <roms> roms".
// Then one line per game in table order,
//   name|description|parent name|parent description|first ROM+ROM count
// each followed by the ROMs of its run, indented by two blanks,
//   crc|name|merge|size
// then the disks of its disk run (none for most games), each as
//   disk name|sha1|merge
// and last, every ROM of the ROM table that lies in no game's run (the
// ROMs of a block left open at the end), each as "- crc|name|merge|size",
// and every disk that lies in no game's disk run, as "- disk name|sha1|merge".
// Bytes outside printable ASCII, '|' and '\' are written as escapes
// (\r, \t, \xNN), so that a CR or a NUL inside a value is visible.
#ifndef ROMDELTA_TESTS_LISTING_DAT_TEXT_H_
#define ROMDELTA_TESTS_LISTING_DAT_TEXT_H_

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "listing/dat/disk_order.h"
#include "system/crc32.h"
#include "listing/listing.h"

inline std::string escapedText(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7f || c == '|' || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

inline std::string romText(const Rom& rom) {
  return escapedText(rom.crc) + "|" + escapedText(rom.name) + "|" + escapedText(rom.merge) +
         "|" + escapedText(rom.size);
}

inline std::string diskText(const Disk& disk) {
  return "disk " + escapedText(disk.name) + "|" + escapedText(disk.sha1) + "|" + escapedText(disk.merge);
}

inline std::string showDat(const Dat& dat) {
  std::string out = std::to_string(dat.gameCount) + " games " + std::to_string(dat.romCount) +
                    " roms\n";
  std::vector<bool> inRun(dat.roms.size(), false);
  std::vector<bool> inDiskRun(dat.disks.size(), false);
  for (const Game& g : dat.games) {
    out += escapedText(g.name) + "|" + escapedText(g.description) + "|" +
           escapedText(g.parentName) + "|" + escapedText(g.parentDescription) + "|" +
           std::to_string(g.firstRom) + "+" + std::to_string(g.romCount) + "\n";
    for (size_t i = g.firstRom; i < g.firstRom + g.romCount && i < dat.roms.size(); ++i) {
      out += "  " + romText(dat.roms[i]) + "\n";
      inRun[i] = true;
    }
    for (size_t i = g.firstDisk; i < g.firstDisk + g.diskCount && i < dat.disks.size(); ++i) {
      out += "  " + diskText(dat.disks[i]) + "\n";
      inDiskRun[i] = true;
    }
  }
  for (size_t i = 0; i < dat.roms.size(); ++i)
    if (!inRun[i]) out += "- " + romText(dat.roms[i]) + "\n";
  for (size_t i = 0; i < dat.disks.size(); ++i)
    if (!inDiskRun[i]) out += "- " + diskText(dat.disks[i]) + "\n";
  return out;
}

// What every loaded Dat must satisfy whatever its text: stored counts equal
// to the tables, each game's signature equal to the CRC-32 of its CRC texts
// concatenated in run order, one ROM index entry per ROM, and one disk
// index entry per disk with a SHA1, in SHA1 order (lower case). Returns a
// description of each breach, empty when there is none.
inline std::string datBreaches(const Dat& dat) {
  std::string out;
  if (dat.gameCount != static_cast<int64_t>(dat.games.size())) out += "game count\n";
  if (dat.romCount != static_cast<int64_t>(dat.roms.size())) out += "rom count\n";
  for (const Game& g : dat.games) {
    std::string stream;
    for (size_t i = g.firstRom; i < g.firstRom + g.romCount && i < dat.roms.size(); ++i)
      stream += dat.roms[i].crc;
    if (g.signature != crc32(stream)) out += "signature of " + escapedText(g.name) + "\n";
  }
  if (dat.signatureIndex.size() != dat.games.size()) out += "signature index size\n";
  if (dat.romIndex.size() != dat.roms.size()) {
    out += "rom index size\n";
  } else {
    std::vector<bool> seen(dat.roms.size(), false);
    for (const RomIndexEntry& e : dat.romIndex) {
      size_t at = static_cast<size_t>(e.rom - dat.roms.data());
      if (at >= dat.roms.size() || seen[at]) {
        out += "rom index entry\n";
        break;
      }
      seen[at] = true;
    }
  }
  size_t withSha1 = 0;
  for (const Disk& d : dat.disks) withSha1 += !d.sha1.empty();
  if (dat.diskIndex.size() != withSha1) out += "disk index size\n";
  for (size_t i = 1; i < dat.diskIndex.size(); ++i)
    if (compareSha1(dat.diskIndex[i - 1]->sha1, dat.diskIndex[i]->sha1) > 0) out += "disk index order\n";
  return out;
}

// Parses the text into a fresh Dat and shows it.
inline std::string parsedText(std::string_view text) {
  Dat dat;
  parseListing(dat, text);
  std::string breaches = datBreaches(dat);
  return breaches.empty() ? showDat(dat) : "BREACHES\n" + breaches + showDat(dat);
}

#endif  // ROMDELTA_TESTS_LISTING_DAT_TEXT_H_
