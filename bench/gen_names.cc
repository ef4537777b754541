// Names and texts of generated games and ROMs.
//
// Set names are built from short syllables and digits (3 to 16 lower-case
// characters, unique across every release of the run: the release's usedNames
// map holds every name ever handed out, so a removed game's name is never
// reused). Clone names are the parent's name plus a region or revision
// suffix. Descriptions are a title plus a parenthesised qualifier, at most
// 120 characters, some with "&" or "<" (written as entities in XML). ROM
// names follow a handful of board-label styles up to about 30 characters;
// the index makes the names of one game distinct.
#include <cstdio>

#include "gen_model.h"

namespace {

// Makes the random texts and fresh ROMs of the generated sets by drawing from word tables. Set
// names are drawn again until one is not in the release's usedNames, then claimed there, so a
// returned name is new to that release. Titles, descriptions, years and ROM names are not checked
// for repeats; a caller that needs distinct ROM names passes an index or tests the result. The
// make functions advance the caller's Random, so table sizes and the number of draws affect
// everything that follows.
const char* const kSyllables[] = {"ba", "ka", "za", "ro", "mi", "to", "ne", "shi", "ga", "lu",
                                  "dra", "gon", "fi", "ter", "pac", "man", "xe", "vi", "tor",
                                  "ast", "ro", "ids", "sf", "kf", "mk", "ny", "hy", "per",
                                  "sol", "ar", "qu", "iz", "ma", "jo", "blo", "ck", "tet",
                                  "ris", "bub", "ble", "gal", "axy", "rai", "den", "sp", "ace"};

const char* const kCloneSuffixes[] = {"j", "u", "a", "b", "c", "bl", "bl2", "us", "jp", "w",
                                      "o", "r1", "v2", "ej", "ua", "kr", "tw", "hk", "boot",
                                      "hack", "proto", "set2", "e", "k", "h", "ja", "ub", "d"};

const char* const kTitleWords[] = {
    "Super", "Space", "Dragon", "Ninja", "Fighter", "Turbo", "Mega", "Street", "Galaxy",
    "Blaster", "Puzzle", "Quiz", "Mahjong", "Pinball", "Thunder", "Cross", "Force", "Star",
    "Wars", "Rally", "Golden", "Axe", "Kung-Fu", "Master", "Battle", "Zone", "Metal", "Slug",
    "Final", "Round", "Power", "Stone", "Dungeon", "Crystal", "Raiden", "Strikers", "Twin",
    "Hawk", "Cobra", "Command", "Bubble", "Bobble", "Tiger", "Heli", "Pro", "Soccer",
    "Baseball", "Derby", "Racer", "Outrun", "Road", "Rash", "Knights", "Round", "Magic",
    "Sword", "Legend", "Warrior", "Blade", "Cyber", "Sled", "Tank", "Attack", "Missile"};

const char* const kQualifiers[] = {
    "World", "Japan", "US", "Europe", "Asia", "Korea", "Taiwan", "Hong Kong", "World, rev A",
    "Japan, rev B", "US, set 2", "bootleg", "hack", "prototype", "version 1.02", "930211",
    "World 941208", "Japan, Ver. 2.01", "US, older", "set 1", "set 2", "location test",
    "bootleg of Japan set", "Brazil", "Spain, licensed", "Italy, bootleg set 3", "newer",
    "2 players", "4 players", "cocktail", "upright", "Mega-Tech", "PlayChoice-10", "NTSC"};

const char* const kSubtitles[] = {
    ": The Revenge", " II", " III", " '94", " 2000", ": Second Impact", " Plus",
    " - The Legend Continues", " Deluxe", " Special Champion Edition", " & Friends",
    ": Return of the Dragon & the Tiger", " Turbo", " Zero", " EX", " Gaiden"};

const char* const kManufacturers[] = {
    "Namco", "Sega", "Capcom", "Konami", "Taito Corporation", "Data East Corporation", "Irem",
    "SNK", "Nichibutsu", "bootleg", "Sega / Namco", "Atari Games", "Williams", "Midway",
    "IGS", "Jaleco", "Toaplan", "Technos Japan", "Kaneko", "Seibu Kaihatsu", "Video System Co.",
    "Tecmo", "Nintendo", "Universal", "Exidy", "Cinematronics", "Gottlieb", "Stern Electronics",
    "Bally Midway", "Sammy", "Visco", "Psikyo", "Cave (AMI license)", "Konami (Centuri license)",
    "Kaneko & Mitchell", "Face & Sega", "Taito America Corporation (Romstar license)",
    "bootleg (Tecfri)", "Sigma Enterprises Inc.", "Nihon Bussan Co. Ltd. & Kiwako"};

const char* const kSourceStems[] = {"namcos", "segas", "cps", "konamigx", "taito_f", "dec0",
                                    "m72", "neogeo", "nichibut", "atarisy", "williams",
                                    "midyunit", "igs0", "megasys", "toaplan", "ddragon",
                                    "kaneko", "seibuspi", "aerofgt", "tecmo", "galaxian",
                                    "pacman", "exidy", "cinemat", "gottlieb", "balsente"};

const char* const kLabelWords[] = {"prg", "gfx", "snd", "obj", "chr", "spr", "tile", "bg",
                                   "fg", "voice", "pcm", "prog", "main", "sub", "mcu", "data"};

// The first few letters of the stem, as board labels abbreviate a title.
std::string abbreviate(const std::string& stem, size_t letters) {
  return stem.substr(0, std::min(stem.size(), letters));
}

// Records the name for good; nothing here takes names out again. It does not report a repeat, so
// taken() must be asked first.
std::string claim(GenRelease& release, const std::string& name) {
  release.usedNames.insert(name);
  return name;
}

bool taken(const GenRelease& release, const std::string& name) {
  return release.usedNames.count(name) != 0;
}

}  // namespace

std::string makeParentName(Random& r, GenRelease& release) {
  for (;;) {
    std::string name;
    // One name in twenty aims for 11 to 16 characters, the others for 3 to 10. Whole syllables are
    // added until the target is reached, so it can be passed: target 3 with "ba" and "gon" gives
    // "bagon".
    size_t target = chance(r, 50000) ? between(r, 11, 16) : between(r, 3, 10);
    if (chance(r, 60000)) name += std::to_string(between(r, 1, 9));
    while (name.size() < target) name += pick(r, kSyllables);
    if (chance(r, 200000)) name += std::to_string(between(r, 2, 99));
    // Cuts after the number was added, so a long name may lose digits: 15 letters and "42" keep
    // only the "4".
    if (name.size() > 16) name.resize(16);
    if (name.size() < 3) continue;
    if (name == "rom" || name == "name" || name == "neogeo") continue;
    if (!taken(release, name)) return claim(release, name);
  }
}

std::string makeCloneName(Random& r, GenRelease& release, const std::string& parent) {
  for (int attempt = 0;; ++attempt) {
    std::string name = parent.size() > 13 ? parent.substr(0, 13) : parent;
    name += pick(r, kCloneSuffixes);
    // The first nine tries use a bare suffix; later ones add the growing attempt number, so the
    // loop ends even when the suffixes are used up.
    if (attempt > 8) name += std::to_string(attempt);
    // Cuts from the middle to keep the suffix whole: "dragonpacmanxe" is cut to 13 characters,
    // "proto" makes it 18, and dropping two at position 10 gives "dragonpacmxproto".
    if (name.size() > 16) name.erase(10, name.size() - 16);
    if (!taken(release, name)) return claim(release, name);
  }
}

// Gives one to four words, which may repeat. No word or subtitle contains " (", so changeTexts can
// find the start of a qualifier by that text.
std::string makeTitle(Random& r) {
  std::string title = pick(r, kTitleWords);
  int words = static_cast<int>(between(r, 0, 3));
  for (int i = 0; i < words; ++i) {
    title += chance(r, 40000) ? " & " : " ";
    title += pick(r, kTitleWords);
  }
  if (chance(r, 300000)) title += pick(r, kSubtitles);
  if (chance(r, 1500)) title += " <Special>";
  return title;
}

std::string makeDescription(Random& r, const std::string& title) {
  std::string text = title;
  if (chance(r, 700000)) {
    text += " (";
    text += pick(r, kQualifiers);
    // 15% of the qualified texts get a second qualifier, as in " (Japan, newer)"; the two draws
    // are independent and may match.
    if (chance(r, 150000)) {
      text += ", ";
      text += pick(r, kQualifiers);
    }
    text += ")";
  }
  if (chance(r, 30000)) {  // the occasional long "alternate title" description
    text += " / ";
    text += title;
    text += " - ";
    // Plus 1 skips the leading character, so " II" becomes "II"; each subtitle must therefore have
    // at least one.
    text += pick(r, kSubtitles) + 1;
  }
  if (text.size() > 120) text.resize(120);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string makeYear(Random& r) {
  if (chance(r, 20000)) return "19??";
  if (chance(r, 20000)) return "198?";
  return std::to_string(between(r, 1975, 2023));
}

std::string makeManufacturer(Random& r) { return pick(r, kManufacturers); }

std::string makeSourceFile(Random& r) {
  return std::string(pick(r, kSourceStems)) + std::to_string(between(r, 1, 40)) + ".cpp";
}

// Styles: 0 Sega EPR, 1 Sega MPR, 2 Atari part numbers, 3 title-prefixed
// socket labels, 4 long descriptive labels, 5 short numbered dumps.
std::string makeRomName(Random& r, int style, const std::string& stem, int index) {
  char buf[96];
  switch (style % 6) {
    case 0:
      // Each index owns a block of seven numbers, so two indices cannot share one: index 3 gives
      // 10021 to 10027, index 4 starts at 10028.
      std::snprintf(buf, sizeof buf, "epr-%05d%s.ic%d", 10000 + index * 7 + static_cast<int>(below(r, 7)),
                    chance(r, 150000) ? "a" : "", static_cast<int>(between(r, 1, 140)));
      break;
    case 1:
      std::snprintf(buf, sizeof buf, "mpr-%05d.ic%d", 12000 + index * 5 + static_cast<int>(below(r, 5)),
                    static_cast<int>(between(r, 1, 99)));
      break;
    case 2:
      std::snprintf(buf, sizeof buf, "136%03d-%03d.%c%d", static_cast<int>(below(r, 200)),
                    100 + index, static_cast<char>('a' + below(r, 16)),
                    static_cast<int>(between(r, 1, 20)));
      break;
    case 3:
      std::snprintf(buf, sizeof buf, "%s_%s%d.%d%c", abbreviate(stem, 4).c_str(),
                    pick(r, kLabelWords), index, static_cast<int>(between(r, 1, 12)),
                    static_cast<char>('a' + below(r, 14)));
      break;
    case 4:
      std::snprintf(buf, sizeof buf, "%s_%s_rom_v%d.%02d_%02d.u%d", abbreviate(stem, 6).c_str(),
                    pick(r, kLabelWords), static_cast<int>(between(r, 1, 3)),
                    static_cast<int>(below(r, 100)), index, static_cast<int>(between(r, 1, 80)));
      break;
    default:
      // Two digits are the least, not the limit: index 7 gives "dra07.bin", index 301
      // "dra301.bin".
      std::snprintf(buf, sizeof buf, "%s%02d.bin", abbreviate(stem, 3).c_str(), index);
      break;
  }
  std::string name = buf;
  // Every style above writes a dot, so find succeeds; insert would throw on npos.
  if (chance(r, 200)) name.insert(name.find('.'), "&1");
  return name;
}

// A clone's or a new revision's label for a ROM: a letter or a revision mark
// before the extension.
std::string makeRevisedRomName(Random& r, const std::string& name) {
  static const char* const kMarks[] = {"a", "b", "j", "u", "e", "k", "_r2", "-2", "x"};
  std::string revised = name;
  // The mark goes before the first dot, not the last: "drag_gfx5.3b" becomes "drag_gfx5_r2.3b",
  // but "dragon_prg_rom_v1.05_12.u7" becomes "dragon_prg_rom_v1a.05_12.u7". A name without a dot
  // gets it at the end.
  size_t dot = revised.find('.');
  if (dot == std::string::npos) dot = revised.size();
  revised.insert(dot, pick(r, kMarks));
  return revised;
}

GenRom makeRom(Random& r, std::string name, uint8_t region) {
  static const uint32_t kSizes[] = {2048, 4096, 8192, 16384, 32768, 65536, 131072, 262144,
                                    524288, 1048576, 2097152, 4194304, 8388608};
  GenRom rom;
  rom.name = std::move(name);
  rom.region = region;
  // Drawn for undumped ROMs as well, so code that compares CRCs must look at the status first.
  rom.crc = static_cast<uint32_t>(nextRandom(r));
  rom.sha1Salt = static_cast<uint32_t>(nextRandom(r));
  if (region == REGION_PROMS) {
    rom.size = 32u << below(r, 4);
  } else if (region == REGION_PLDS) {
    static const uint32_t kPldSizes[] = {260, 279, 1024, 2194};
    rom.size = pick(r, kPldSizes);
  } else {
    // Regions 0 to 2 take 2048 to 524288 bytes, the other ordinary ones 16384 to 8388608; the
    // bounds 9 and 12 depend on the table's 13 entries.
    rom.size = region < 3 ? kSizes[below(r, 9)] : kSizes[between(r, 3, 12)];
  }
  // A multiple of the size, from 0 to 3 times: 32768 bytes may start at 0, 32768, 65536 or 98304.
  rom.offset = below(r, 4) * rom.size;
  // A PLD that escapes the 40% draw still goes through the two rare draws below, so it can also
  // become a bad dump.
  if (region == REGION_PLDS && chance(r, 400000)) rom.status = ROM_NODUMP;
  else if (chance(r, 2500)) rom.status = ROM_BADDUMP;
  else if (chance(r, 800)) rom.status = ROM_NODUMP;
  return rom;
}
