/*
 * Turns the record of one run into a tab-separated line and appends it to the configured log. The
 * action's name lives in one variable shared by the whole program: start-up resets it, the action
 * or a refused lock overwrites it, and it is read back when the record is filled. Fields made of
 * several parts are joined first and escaped afterwards.
 */
#include "app/RunLog.h"

#include <cstdio>

#include "base/Text.h"
#include "common/Comum.h"
#include "data/IniFile.h"
#include "data/ModuloDados.h"
#include "ui/AppendFile.h"

namespace {

// Only the pointer is kept, so the text given to NoteRunAction must outlive the run, as a string
// literal does.
const char* runAction = "none";

std::string LocalTime(const base::DateTime& when) {
    const base::CivilDate date = when.Date();
    const base::TimeOfDay time = when.Time();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, time.hour,
                  time.minute, time.second);
    return buffer;
}

std::string RowsField(const std::vector<generation::TableRows>& rows) {
    if (rows.empty()) return "no rows";
    std::vector<std::string> tables;
    for (const generation::TableRows& table : rows) {
        // A purge only deletes: its tables read "deleted N" alone, while a
        // list's keep the fields a reader of older logs expects.
        std::string field = table.table;
        // Counts of 0, 0 and 5 give "deleted 5"; 3, 0 and 2 give "added 3 changed 0 deleted 2";
        // three zeros still give "added 0 changed 0", so a table never stands without a count.
        if (table.added > 0 || table.changed > 0 || table.deleted == 0)
            field += " added " + std::to_string(table.added) + " changed " + std::to_string(table.changed);
        if (table.deleted > 0) field += " deleted " + std::to_string(table.deleted);
        tables.push_back(field);
    }
    return base::Joined(tables, "; ");
}

// Every box the run showed, in order (a start-up error and the action's own),
// then why the run parameter was refused.
std::string OutcomeField(const RunRecord& record) {
    std::vector<std::string> told = record.errors;
    if (!record.refusal.empty()) told.push_back(record.refusal);
    return told.empty() ? "ok" : base::Joined(told, " | ");
}

}  // namespace

void NoteRunAction(const char* action) { runAction = action; }

const char* RunAction() { return runAction; }

void NoteRequestedAction() {
    const std::string asked = Action();
    // Any other run parameter leaves the action noted before.
    if (asked == "INSERT") runAction = "list";
    if (asked == "DELETE") runAction = "purge";
}

std::string RunLogPath() { return IniFile(ConfigurationPath()).ReadString("Quivora", "LogFile", ""); }

std::string EscapeForLog(std::string_view text) { return base::EscapeControls(text, base::LineBreaks::Escaped); }

std::string RunLogLine(const RunRecord& record) {
    std::string line = LocalTime(record.started);
    line += '\t' + EscapeForLog(record.runParameter);
    line += '\t' + EscapeForLog(record.action);
    // Escaping the joined text also covers tabs and line feeds inside an error message.
    line += '\t' + EscapeForLog(OutcomeField(record));
    line += '\t' + EscapeForLog(RowsField(record.rows));
    line += '\t' + std::to_string(record.milliseconds) + " ms\n";
    return line;
}

void WriteRunLog(const std::string& path, const RunRecord& record) {
    if (path.empty()) return;
    ui::AppendToFile(path, RunLogLine(record));
}
