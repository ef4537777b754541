// Checks on the JSON reports (-j) that the tests make the program write:
// validation against docs/report.schema.json by a second parser (Python's
// json with python3-jsonschema, tests/tools/check_json_report.py), and the
// agreement of a report with the log of the same run.
#ifndef ROMDELTA_TESTS_JSON_REPORT_CHECKS_H_
#define ROMDELTA_TESTS_JSON_REPORT_CHECKS_H_

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Why documents cannot be validated on this machine (no /usr/bin/python3
// with jsonschema: the Windows build's tests), or nullptr.
const char* noJsonValidator();

// Validates the documents; "" when every one is valid JSON in UTF-8 and
// matches the schema, else the checker's lines. Call only when
// noJsonValidator() is nullptr.
std::string jsonSchemaFaults(const std::vector<std::string>& paths);

// The document at path read with the JSON library's parser; a discarded
// value when it is not JSON.
nlohmann::json readJsonReport(const std::string& path);

// What differs between the log and the JSON report of one run given these
// report options (-v, -m, -s, -n or none) and console output, read
// independently of the program: the mode; each listing's file and counts
// as the "Loading" lines give them; in the summary modes every section's
// games in order (names, parents, descriptions, which the log may cut),
// their Changes words or, with -v, their ROM lines with marks, and the
// renames; in the set-type modes the rebuild list and the two game lists;
// with disks (-d) the CHD section's games with their Changes words and,
// with -v or a set type, disk lines, and its three lists.
// "" when they agree.
std::string logJsonDisagreement(const std::string& log, const std::string& console,
                                const nlohmann::json& report,
                                const std::vector<std::string>& options);

#endif  // ROMDELTA_TESTS_JSON_REPORT_CHECKS_H_
