#pragma once
// The run log, kept only when the configuration names a file: section
// "Quivora", key "LogFile". Each run appends one UTF-8 line of tab-separated
// fields: local date and time, run parameter, action (list, purge, none),
// outcome ("ok", or the text of each error box and of a refusal), rows
// added and changed per table (and deleted, where rows were), duration.
// Never a password, never a statement's text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "generation/RowTally.h"

struct RunRecord {
    base::DateTime started;             // local
    std::string runParameter;
    std::string action = "none";        // "list", "purge" or "none"
    std::vector<std::string> errors;    // the texts of the error boxes, in order
    std::string refusal;                // why the run parameter was refused; empty if it was not
    std::vector<generation::TableRows> rows;
    std::int64_t milliseconds = 0;
};

// The action the show handler took, noted by the action itself.
void NoteRunAction(const char* action);
const char* RunAction();
// A run refused before its action began (another run of the seller kept the
// lock) is logged with the action the run parameter asked for, so the log
// says what was refused.
void NoteRequestedAction();

// The configured log file, empty for none.
std::string RunLogPath();

// Control characters and bytes that are not UTF-8 written as escapes (\t,
// \n, \r, \xHH), as the box writes them but for the line breaks, so outside
// text can neither end the line nor add a field.
std::string EscapeForLog(std::string_view text);

// The line, with its line feed.
std::string RunLogLine(const RunRecord& record);

// Appends the line to path; nothing when path is empty. A log that cannot be
// written is passed over in silence: the run's outcome stays what it was.
void WriteRunLog(const std::string& path, const RunRecord& record);
