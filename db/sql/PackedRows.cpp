#include "db/sql/PackedRows.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>

#include "base/Error.h"
#include "db/client/Latin1.h"
#include "db/sql/Block.h"
#include "db/sql/WriteBatch.h"

namespace db {

namespace {

// A number ends at ';', a date is its day number and ends the same way; a
// text is its length, ':' and its bytes. A NULL is the bare ';' or ':'.
constexpr char NumberEnd = ';';
constexpr char TextLength = ':';

// Whole numbers a double holds exactly, and so converts without rounding
// on either side.
constexpr double ExactWhole = 9007199254740992.0;  // 2^53

void AppendWhole(std::string& out, std::int64_t v)
{
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, r.ptr);
}

bool ParsesBackTo(const char* begin, const char* end, float f)
{
    double parsed = 0;
    if (std::from_chars(begin, end, parsed).ec != std::errc()) return false;
    // The server's reading of a decimal text need not be correctly rounded:
    // a text is kept only when doubles some steps to either side of its own
    // give the same single too.
    double low = parsed, high = parsed;
    for (int i = 0; i < 16; ++i) {
        low = std::nextafter(low, -std::numeric_limits<double>::infinity());
        high = std::nextafter(high, std::numeric_limits<double>::infinity());
    }
    // Nor may they leave the single's range, where the server refuses what a
    // cast rounds back to the largest single.
    const double largest = std::numeric_limits<float>::max();
    return static_cast<float>(parsed) == f && static_cast<float>(low) == f && static_cast<float>(high) == f &&
           std::fabs(low) <= largest && std::fabs(high) <= largest;
}

// The shortest text that reads back as f, or nine digits, which always do.
bool AppendSingle(std::string& out, float f)
{
    if (!std::isfinite(f) || (f == 0 && std::signbit(f))) return false;
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, f);
    if (r.ec != std::errc() || !ParsesBackTo(buffer, r.ptr, f)) {
        r = std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::general, 9);
        if (r.ec != std::errc() || !ParsesBackTo(buffer, r.ptr, f)) return false;
    }
    out.append(buffer, r.ptr);
    return true;
}

bool AppendValue(std::string& out, const InParam& p, unsigned dialect)
{
    const Value& v = p.value;
    const bool null = IsNull(v);
    switch (p.hint) {
    case ColumnType::Integer:
        if (const auto* i = std::get_if<std::int64_t>(&v)) {
            AppendWhole(out, *i);
        } else if (const auto* d = std::get_if<double>(&v)) {
            if (!(std::fabs(*d) <= ExactWhole) || std::trunc(*d) != *d) return false;
            AppendWhole(out, static_cast<std::int64_t>(*d));
        } else if (!null) {
            return false;
        }
        out += NumberEnd;
        return true;
    case ColumnType::Float:
        // As the value travels typed: made a single here, or by the server
        // from a whole number a double holds exactly.
        if (const auto* i = std::get_if<std::int64_t>(&v)) {
            if (!(std::fabs(static_cast<double>(*i)) <= ExactWhole)) return false;
            if (!AppendSingle(out, static_cast<float>(static_cast<double>(*i)))) return false;
        } else if (const auto* d = std::get_if<double>(&v)) {
            if (!AppendSingle(out, static_cast<float>(*d))) return false;
        } else if (!null) {
            return false;
        }
        out += NumberEnd;
        return true;
    case ColumnType::Date:
        // The block adds the day number to a date literal, which only
        // dialect 3 reads as a date.
        if (dialect != 3) return false;
        if (const auto* d = std::get_if<base::DateTime>(&v)) AppendWhole(out, d->Days());
        else if (!null) return false;
        out += NumberEnd;
        return true;
    case ColumnType::Char:
    case ColumnType::VarChar:
        if (const auto* s = std::get_if<std::string>(&v)) {
            std::string latin1;
            try {
                latin1 = Utf8ToLatin1(*s);
            } catch (const base::Error&) {
                return false;  // typed, it raises its own error in its place
            }
            // The length the block counts, in LATIN1 characters. The text
            // goes as UTF-8, since every text parameter is converted once it
            // is bound; written again from its LATIN1 form, it converts to
            // exactly that form whatever stands beside it in the part.
            AppendWhole(out, static_cast<std::int64_t>(latin1.size()));
            out += TextLength;
            out += Latin1ToUtf8(std::move(latin1));
        } else if (null) {
            out += TextLength;
        } else {
            return false;
        }
        return true;
    default:
        return false;
    }
}

std::string Column(std::size_t c) { return "C" + std::to_string(c); }

// Reads one value at P and moves P past it. A separator missing where one
// must be is a fault of ours, which must fail the block rather than loop.
std::string ReadValue(ColumnType type, std::size_t c)
{
    const std::string name = Column(c);
    const bool text = type == ColumnType::Char || type == ColumnType::VarChar;
    std::string read = std::string("Q = POSITION('") + (text ? TextLength : NumberEnd) +
                       "', S, P);\nIF (Q < P) THEN Q = 1 / (P - P);\n";
    if (text)
        return read + "IF (Q = P) THEN " + name +
               " = NULL; ELSE BEGIN L = CAST(SUBSTRING(S FROM P FOR Q - P) AS INTEGER); " + name +
               " = SUBSTRING(S FROM Q + 1 FOR L); Q = Q + L; END\nP = Q + 1;\n";
    const std::string number = "SUBSTRING(S FROM P FOR Q - P)";
    const std::string value =
        type == ColumnType::Date ? "DATEADD(CAST(" + number + " AS INTEGER) DAY TO DATE '1899-12-30')" : number;
    return read + "IF (Q = P) THEN " + name + " = NULL; ELSE " + name + " = " + value + ";\nP = Q + 1;\n";
}

}  // namespace

std::optional<std::string> PackRow(const std::vector<InParam>& values, unsigned dialect)
{
    std::string out;
    for (const InParam& p : values)
        if (!AppendValue(out, p, dialect)) return std::nullopt;
    if (out.size() > PackedPartBytes) return std::nullopt;
    return out;
}

std::string PackedBlockText(const WriteShape& shape, const std::vector<ColumnType>& types)
{
    const std::string part = "VARCHAR(" + std::to_string(PackedPartBytes) + ") CHARACTER SET LATIN1";
    Block block;
    std::string choose = "S = CASE K";
    for (std::size_t k = 0; k < PackedParts; ++k) {
        block.Input("V" + std::to_string(k), part);
        choose += " WHEN " + std::to_string(k) + " THEN V" + std::to_string(k);
    }
    block.Output("DONE", "INTEGER").Output("TOUCHED", "INTEGER");
    block.Variable("S", part).Variable("P", "INTEGER").Variable("Q", "INTEGER").Variable("L", "INTEGER");
    block.Variable("K", "INTEGER = 0");
    for (std::size_t c = 0; c < shape.columns.size(); ++c)
        block.Variable(Column(c), "TYPE OF COLUMN " + shape.relation + "." + shape.columns[c]);

    std::string write = BlockStatement(shape, Column) + ";\n";
    if (shape.kind == WriteShape::Kind::Update)
        write += "TOUCHED = ROW_COUNT;\nIF (TOUCHED <> 1) THEN BEGIN SUSPEND; EXIT; END\n";

    std::string body = "DONE = 0;\nTOUCHED = 0;\nWHILE (K < " + std::to_string(PackedParts) + ") DO\nBEGIN\n" + choose +
                       " END;\nP = 1;\nWHILE (P <= CHAR_LENGTH(S)) DO\nBEGIN\n";
    for (std::size_t c = 0; c < types.size(); ++c) body += ReadValue(types[c], c);
    body += write + "DONE = DONE + 1;\nEND\nK = K + 1;\nEND\nSUSPEND;\n";
    return block.Body(body).Text();
}

}  // namespace db
