// The report: titled sections written to the log file.
//
// A section is a header line, a blank line, its body and a blank line; a
// section that selects nothing writes nothing. Summary sections
// (writeChangeSection) show each selected GameChange with its game lines and
// either ROM lines (verbose) or a Changes line. Set-type sections list the
// ZIPs to rebuild (writeRebuildList) and the games that need new ROM files
// (writeGameList). A GameChange is selected when its flags share a bit with
// the section's mask.
//
// This folder (report) writes the log's sections from the comparison's
// changes. It uses the comparison's records (compare) and the listing
// records (listing/dat), nothing else.
#ifndef ROMDELTA_REPORT_REPORT_H_
#define ROMDELTA_REPORT_REPORT_H_

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "compare/compare.h"

// Writes the header line for the title, centred in dashes to 79 characters,
// and one blank line.
void writeSectionHeader(FILE* log, std::string_view title);

// Appends the game line of a game to out: the description cut to 41
// characters, " [name: ", the name, " - parent: " and the parent name for a
// clone, "]".
void appendGameLine(std::string& out, const Game& game);

// Appends the ROM line of a ROM to out:
// "rom ( name N[ merge M] size S crc C )".
void appendRomLine(std::string& out, const Rom& rom);

// One summary section. romIndex is the old listing's ROM index, searched for
// the CRC text of each added ROM shown; it may be empty.
void writeChangeSection(FILE* log, uint32_t mask, std::string_view title,
                        std::span<const RomIndexEntry> romIndex, const Changes& changes,
                        bool verbose);

// The rebuild list of one set type: the ZIPs named by the old games that
// ownMask selects and by the parents of the old games that parentMask
// selects, sorted by ZIP name.
void writeRebuildList(FILE* log, uint32_t ownMask, uint32_t parentMask, std::string_view title,
                      const Changes& changes);

// The new games of the GameChanges that mask selects, in table order.
void writeGameList(FILE* log, uint32_t mask, std::string_view title, const Changes& changes);

#endif  // ROMDELTA_REPORT_REPORT_H_
