// The lines of a game block that the comparison never reads: CPUs and
// sound chips, the screen, sound channels, inputs, dip switches. They are
// made from the game's extrasSeed alone, so the listinfo and the XML writer
// show the same hardware, and a game keeps its hardware from one release to
// the next unless its seed changes.
#ifndef ROMDELTA_BENCH_GEN_EXTRAS_H_
#define ROMDELTA_BENCH_GEN_EXTRAS_H_

#include <cstdint>

#include "gen_random.h"

// Draws the hardware details of one game from a seed. makeExtras fills a GenExtras by value from
// its own random stream, going through chips, screen, controls and dip switches in a fixed order,
// so the same seed yields the same block. The structs hold pointers to string literals and to the
// static table of dip switch kinds, so copies can be passed around without any ownership.
struct GenChip {
  const char* type;  // "cpu" or "audio"
  const char* tag;
  const char* name;
  uint32_t clock;
};

struct GenDipKind {
  const char* name;
  const char* entries[6];
  int entryCount;
};

struct GenDip {
  const GenDipKind* kind;
  int bank;
  int defaultEntry;
};

// Only the first chipCount chips and dipCount dips are filled; the rest are null. Three CPUs plus
// three sound chips use all six chip slots.
struct GenExtras {
  GenChip chips[6];
  int chipCount;
  bool vectorScreen;
  int rotate;
  int width, height;
  const char* refresh;
  int channels;
  int players, buttons, coins;
  const char* control;
  int ways;
  GenDip dips[8];
  int dipCount;
};

// Each count must equal the number of texts given, since default entries are drawn below it;
// unused places in entries are null.
inline const GenDipKind kDipKinds[] = {
    {"Coinage", {"2 Coins/1 Credit", "1 Coin/1 Credit", "1 Coin/2 Credits", "1 Coin/3 Credits", "Free Play"}, 5},
    {"Lives", {"2", "3", "4", "5", "Infinite (Cheat)"}, 5},
    {"Bonus Life", {"10000", "20000 50000", "30000 and every 70000", "None"}, 4},
    {"Difficulty", {"Easy", "Normal", "Hard", "Hardest"}, 4},
    {"Demo Sounds", {"Off", "On"}, 2},
    {"Cabinet", {"Upright", "Cocktail"}, 2},
    {"Flip Screen", {"Off", "On"}, 2},
    {"Service Mode", {"Off", "On"}, 2},
    {"Allow Continue", {"No", "Yes"}, 2},
    {"Language", {"English", "Japanese", "Korean", "Chinese"}, 4},
    {"Unknown", {"Off", "On"}, 2},
    {"Game Time", {"1:00", "1:30", "2:00", "2:30", "3:00", "Unlimited"}, 6},
};

inline GenExtras makeExtras(uint32_t seed) {
  static const char* const kCpus[] = {"Zilog Z80", "Motorola MC68000", "MOS Technology 6502",
                                      "Hitachi SH-2", "NEC V30", "Intel I8039",
                                      "Motorola MC6809E", "Hitachi HD6309", "NEC V60"};
  static const char* const kSound[] = {"Yamaha YM2151", "OKI MSM6295", "Speaker",
                                       "AY-3-8910A", "Namco 3-Channel WSG", "Yamaha YM2610",
                                       "Q-Sound", "Discrete", "Yamaha YM2203", "Ensoniq ES5505"};
  static const char* const kControls[] = {"joy", "stick", "dial", "trackball", "paddle",
                                          "lightgun", "pedal", "mahjong"};
  static const char* const kRefresh[] = {"60.000000", "59.185606", "57.444853", "60.606061",
                                         "59.637405", "53.986550", "54.706840"};
  static const uint32_t kClocks[] = {3072000, 4000000, 8000000, 10000000, 12000000,
                                     16000000, 28636363, 1789772};
  Random r = forkRandom(seed, 7);
  GenExtras x{};
  int cpus = static_cast<int>(between(r, 1, 3));
  int sound = static_cast<int>(between(r, 1, 3));
  // A chip's tag goes by its position, so the upper limit 3 of the two draws above must not exceed
  // the length of these arrays.
  static const char* const kCpuTags[] = {"maincpu", "audiocpu", "subcpu"};
  static const char* const kSoundTags[] = {"ym1", "oki", "speaker"};
  for (int i = 0; i < cpus; ++i)
    x.chips[x.chipCount++] = {"cpu", kCpuTags[i], pick(r, kCpus), pick(r, kClocks)};
  for (int i = 0; i < sound; ++i)
    x.chips[x.chipCount++] = {"audio", kSoundTags[i], pick(r, kSound), pick(r, kClocks) / 4};
  x.vectorScreen = chance(r, 20000);
  // The second draw happens only if the first fails: 30% get 270, a tenth of the other 70%, so 7%,
  // get 90, and 63% get 0.
  x.rotate = chance(r, 300000) ? 270 : chance(r, 100000) ? 90 : 0;
  // Multiples of 8: 160 to 384 wide, 192 to 240 high.
  x.width = static_cast<int>(between(r, 20, 48)) * 8;
  x.height = static_cast<int>(between(r, 24, 30)) * 8;
  x.refresh = pick(r, kRefresh);
  x.channels = static_cast<int>(between(r, 1, 2));
  x.players = static_cast<int>(between(r, 1, 4));
  x.buttons = static_cast<int>(between(r, 0, 6));
  x.coins = static_cast<int>(between(r, 1, 4));
  x.control = pick(r, kControls);
  x.ways = chance(r, 500000) ? 8 : 4;
  x.dipCount = chance(r, 400000) ? 0 : static_cast<int>(between(r, 1, 6));
  for (int i = 0; i < x.dipCount; ++i) {
    const GenDipKind& kind = pick(r, kDipKinds);
    // Four switches to a bank: i from 0 to 3 gives bank 1, 4 and 5 give bank 2. The same kind can
    // turn up twice.
    x.dips[i] = {&kind, 1 + i / 4, static_cast<int>(below(r, static_cast<uint32_t>(kind.entryCount)))};
  }
  return x;
}

#endif  // ROMDELTA_BENCH_GEN_EXTRAS_H_
