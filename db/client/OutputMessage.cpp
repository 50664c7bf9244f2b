/*
 * Turns the server's description of a result row into a layout and column descriptions, and turns
 * the bytes of a fetched message into values by that layout. Describe comes first: the decoders
 * take types, lengths and offsets from it as they are, so a layout fits only messages of the
 * metadata it was read from. Text leaves here converted from Latin-1 to UTF-8.
 */
#include "db/client/OutputMessage.h"

#include <cmath>
#include <string>

#include "base/Error.h"
#include "db/client/Latin1.h"
#include "db/client/MessageWire.h"

namespace db {

static_assert(WireText == SQL_TEXT && WireVarying == SQL_VARYING, "the wire types of text are the client's");

using wire::FromIsc;
using wire::Get;
using wire::IscDateOffset;

std::vector<ColumnInfo> Describe(const ClientLibrary& lib, Firebird::IMessageMetadata* meta,
                                 std::vector<OutColumn>& layout, std::string_view text)
{
    Status st(lib, text);
    const unsigned count = meta->getCount(&st);
    std::vector<ColumnInfo> columns(count);
    layout.assign(count, OutColumn{});
    for (unsigned i = 0; i < count; ++i) {
        OutColumn& c = layout[i];
        // The low bit of a Firebird type code tells only whether the column is nullable. Cleared,
        // 497 becomes 496, which is SQL_LONG, and the switches can compare with the plain
        // constants.
        c.type = meta->getType(&st, i) & ~1u;
        c.subType = static_cast<unsigned>(meta->getSubType(&st, i));
        c.length = meta->getLength(&st, i);
        c.scale = meta->getScale(&st, i);
        c.offset = meta->getOffset(&st, i);
        c.nullOffset = meta->getNullOffset(&st, i);
        const char* alias = meta->getAlias(&st, i);
        const char* field = meta->getField(&st, i);
        const char* relation = meta->getRelation(&st, i);
        ColumnInfo& info = columns[i];
        info.name = Latin1ToUtf8(alias ? alias : "");
        info.field = Latin1ToUtf8(field ? field : "");
        info.relation = Latin1ToUtf8(relation ? relation : "");
        switch (c.type) {
        case SQL_SHORT:
        case SQL_LONG:
        // A scaled integer is announced as Double because DecodeValue returns one for it; the two
        // switches must keep agreeing.
        case SQL_INT64: info.type = c.scale == 0 ? ColumnType::Integer : ColumnType::Double; break;
        case SQL_FLOAT: info.type = ColumnType::Float; break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: info.type = ColumnType::Double; break;
        case SQL_TEXT: info.type = ColumnType::Char; info.size = static_cast<int>(c.length); break;
        case SQL_VARYING: info.type = ColumnType::VarChar; info.size = static_cast<int>(c.length); break;
        case SQL_TYPE_DATE: info.type = ColumnType::Date; break;
        case SQL_TYPE_TIME: info.type = ColumnType::Time; break;
        case SQL_TIMESTAMP: info.type = ColumnType::Timestamp; break;
        case SQL_BOOLEAN: info.type = ColumnType::Boolean; break;
        case SQL_BLOB: info.type = ColumnType::Blob; break;
        case SQL_NULL: info.type = ColumnType::VarChar; break;
        default:
            throw base::Error("A coluna '" + info.name + "' tem um tipo que este programa não sabe ler (" +
                              std::to_string(c.type) + ")");
        }
    }
    return columns;
}

ISC_QUAD BlobIdIn(const OutColumn& c, const unsigned char* message) { return Get<ISC_QUAD>(message, c.offset); }

// A null column adds nothing, and varying text adds its actual length, not its declared maximum: a
// null, a SQL_LONG and a VARCHAR(50) holding five characters give 0 + 4 + 5 = 9.
unsigned long long ValueBytesIn(const std::vector<OutColumn>& layout, const unsigned char* m)
{
    unsigned long long bytes = 0;
    for (const OutColumn& c : layout) {
        if (IsNullIn(c, m)) continue;
        bytes += c.type == SQL_VARYING ? Get<unsigned short>(m, c.offset) : c.length;
    }
    return bytes;
}

Value DecodeColumn(const OutColumn& c, const unsigned char* m)
{
    return IsNullIn(c, m) ? Value{} : DecodeValue(c, m);
}

// Does not look at the null indicator, so a caller that may meet a null goes through DecodeColumn.
Value DecodeValue(const OutColumn& c, const unsigned char* m)
{
    auto scaled = [&](std::int64_t raw) -> Value {
        if (c.scale == 0) return raw;
        // The scale is a negative power of ten: a raw 1234 with scale -2 is divided by 100 and
        // reads 12.34.
        return static_cast<double>(raw) / std::pow(10.0, -c.scale);
    };
    switch (c.type) {
    case SQL_SHORT: return scaled(Get<ISC_SHORT>(m, c.offset));
    case SQL_LONG: return scaled(Get<ISC_LONG>(m, c.offset));
    case SQL_INT64: return scaled(Get<ISC_INT64>(m, c.offset));
    case SQL_FLOAT: return static_cast<double>(Get<float>(m, c.offset));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return Get<double>(m, c.offset);
    case SQL_TEXT: {
        std::string s(reinterpret_cast<const char*>(m + c.offset), c.length);
        // Fixed-length text reads without the blanks that pad it.
        s.erase(s.find_last_not_of(' ') + 1);
        return Latin1ToUtf8(std::move(s));
    }
    case SQL_VARYING: {
        // Varying text starts with a two-byte length, and only that many of the bytes after it
        // belong to the value.
        const unsigned short n = Get<unsigned short>(m, c.offset);
        return Latin1ToUtf8(std::string(reinterpret_cast<const char*>(m + c.offset + 2), n));
    }
    case SQL_TYPE_DATE: return FromIsc(Get<ISC_DATE>(m, c.offset), 0);
    // A time has no date of its own. Passing the offset as the date gives day 0, so the result
    // holds just the milliseconds since midnight.
    case SQL_TYPE_TIME: return FromIsc(static_cast<ISC_DATE>(IscDateOffset), Get<ISC_TIME>(m, c.offset));
    case SQL_TIMESTAMP: return FromIsc(Get<ISC_DATE>(m, c.offset), Get<ISC_TIME>(m, c.offset + sizeof(ISC_DATE)));
    case SQL_BOOLEAN: return Get<unsigned char>(m, c.offset) != 0;
    default: return Value{};  // SQL_NULL; a BLOB is read by its id
    }
}

}  // namespace db
