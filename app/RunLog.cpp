#include "app/RunLog.h"

#include <cstdio>

#include "common/Comum.h"
#include "data/IniFile.h"
#include "data/ModuloDados.h"
#include "ui/AppendFile.h"

namespace {

const char* runAction = "none";

std::string Hex(const char* prefix, unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%s%0*X", prefix, digits, value);
    return buffer;
}

// Length of the well-formed UTF-8 sequence at text[i], and its code point;
// 0 when the bytes there are not one.
std::size_t Utf8Sequence(std::string_view text, std::size_t i, unsigned& codePoint) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}


std::string LocalTime(const base::DateTime& when) {
    const base::CivilDate date = when.Date();
    const base::TimeOfDay time = when.Time();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, time.hour,
                  time.minute, time.second);
    return buffer;
}

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) joined += separator;
        joined += part;
    }
    return joined;
}

std::string RowsField(const std::vector<generation::TableRows>& rows) {
    if (rows.empty()) return "no rows";
    std::vector<std::string> tables;
    for (const generation::TableRows& table : rows) {
        // A purge only deletes: its tables read "deleted N" alone, while a
        // list's keep the fields a reader of older logs expects.
        std::string field = table.table;
        if (table.added > 0 || table.changed > 0 || table.deleted == 0)
            field += " added " + std::to_string(table.added) + " changed " + std::to_string(table.changed);
        if (table.deleted > 0) field += " deleted " + std::to_string(table.deleted);
        tables.push_back(field);
    }
    return Joined(tables, "; ");
}

// Every box the run showed, in order: a start-up error and the action's own.
std::string OutcomeField(const std::vector<std::string>& errors) {
    return errors.empty() ? "ok" : Joined(errors, " | ");
}

}  // namespace

void NoteRunAction(const char* action) { runAction = action; }

const char* RunAction() { return runAction; }

void NoteRequestedAction() {
    const std::string asked = Action();
    if (asked == "INSERT") runAction = "list";
    if (asked == "DELETE") runAction = "purge";
}

std::string RunLogPath() { return IniFile(ConfigurationPath()).ReadString("Quivora", "LogFile", ""); }

std::string EscapeForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20 || c == 0x7F) out += Hex("\\x", c, 2);
                else out.push_back(static_cast<char>(c));
            }
            ++i;
            continue;
        }
        unsigned codePoint = 0;
        const std::size_t length = Utf8Sequence(text, i, codePoint);
        if (length == 0) {
            out += Hex("\\x", c, 2);
            ++i;
        } else if (codePoint <= 0x9F || codePoint == 0x2028 || codePoint == 0x2029) {
            // The C1 controls and the Unicode line and paragraph separators
            // end a line for some readers.
            out += Hex("\\u", codePoint, 4);
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string RunLogLine(const RunRecord& record) {
    std::string line = LocalTime(record.started);
    line += '\t' + EscapeForLog(record.runParameter);
    line += '\t' + EscapeForLog(record.action);
    line += '\t' + EscapeForLog(OutcomeField(record.errors));
    line += '\t' + EscapeForLog(RowsField(record.rows));
    line += '\t' + std::to_string(record.milliseconds) + " ms\n";
    return line;
}

void WriteRunLog(const std::string& path, const RunRecord& record) {
    if (path.empty()) return;
    ui::AppendToFile(path, RunLogLine(record));
}
