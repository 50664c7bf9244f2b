/*
 * Runs SQL on a Firebird attachment and converts between the program's values and Firebird's
 * message buffers. Parameters are packed into an input message whose layout is chosen here, and
 * the output metadata is turned into column descriptions plus the offsets needed to decode rows.
 * Queries are read whole through a cursor, while other statements execute once and give back the
 * affected count and at most one row. Text is UTF-8 on the program's side and Latin-1 in the
 * messages, and the UTF-8 statement text is handed along for the status checks.
 */
#include "db/Execution.h"

#include <cmath>
#include <cstring>

#include "db/Attachment.h"
#include "base/Error.h"
#include "db/Latin1.h"

namespace db {

namespace {

using Firebird::IMessageMetadata;
using Firebird::IStatement;

// Tells the server how to read text parameters, whose bytes BuildInput has already converted to
// Latin-1.
constexpr unsigned Latin1CharSet = 21;
// Firebird counts days from 17/11/1858, the program from 30/12/1899.
constexpr std::int64_t IscDateOffset = 15018;

// Metadata and buffer belong together: the offsets in meta are valid for this buffer only. Both
// stay empty for a statement without parameters.
struct InputMessage {
    Ref<IMessageMetadata> meta;
    std::vector<unsigned char> buffer;
};

// What DecodeRow needs to find and read one column in a raw row buffer. Offsets count bytes from
// the start of the buffer.
struct OutColumn {
    unsigned type = 0;
    unsigned subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// Day 0 of the program becomes 15018 and day 1 becomes 15019.
ISC_DATE ToIscDate(const base::DateTime& v) { return static_cast<ISC_DATE>(v.Days() + IscDateOffset); }
// Firebird counts time in units of a ten-thousandth of a second, ten to the millisecond: noon is
// 43200000 ms and becomes 432000000.
ISC_TIME ToIscTime(const base::DateTime& v) { return static_cast<ISC_TIME>(v.MillisecondOfDay()) * 10; }

// Reverses the two conversions above. The division by 10 drops whatever is finer than a
// millisecond.
base::DateTime FromIsc(ISC_DATE date, ISC_TIME time)
{
    return base::DateTime::FromMilliseconds((static_cast<std::int64_t>(date) - IscDateOffset) * base::DateTime::MsPerDay +
                                      static_cast<std::int64_t>(time / 10));
}

// A DateTime value does not tell whether a date, a time or both are meant, so the column type
// decides; any other hint sends the full timestamp.
unsigned DateTimeWireType(ColumnType hint)
{
    switch (hint) {
    case ColumnType::Date: return SQL_TYPE_DATE;
    case ColumnType::Time: return SQL_TYPE_TIME;
    default: return SQL_TIMESTAMP;
    }
}

// A NULL carries no type of its own, but the message must still declare one, so it is taken from
// the hint.
unsigned NullWireType(ColumnType hint)
{
    switch (hint) {
    case ColumnType::Integer: return SQL_INT64;
    case ColumnType::Float:
    case ColumnType::Double: return SQL_DOUBLE;
    case ColumnType::Date:
    case ColumnType::Time:
    case ColumnType::Timestamp: return DateTimeWireType(hint);
    case ColumnType::Boolean: return SQL_BOOLEAN;
    default: return SQL_VARYING;
    }
}

// Copies bytes instead of writing through a cast pointer, so neither alignment nor aliasing rules
// matter. Nothing checks the bounds: the offset must come from the metadata the buffer was sized
// by.
template <class T>
void Put(std::vector<unsigned char>& buffer, unsigned offset, const T& value)
{
    std::memcpy(buffer.data() + offset, &value, sizeof value);
}

template <class T>
T Get(const unsigned char* buffer, unsigned offset)
{
    T value;
    std::memcpy(&value, buffer + offset, sizeof value);
    return value;
}

// Our own input layout: the server converts each value to the type the
// statement expects, so a TIMESTAMP parameter compares with a DATE column as
// a date and with a TIME column as its time.
InputMessage BuildInput(Attachment& att, IStatement* stmt, const std::vector<InParam>& params,
                        const std::string& text)
{
    const ClientLibrary& lib = att.Lib();
    Status st(lib);
    Ref<IMessageMetadata> declared(stmt->getInputMetadata(st.get()));
    st.Check(text);
    // The statement decides the number of parameters: surplus ones in params are ignored, and
    // missing ones are sent as NULL.
    const unsigned count = declared->getCount(st.get());
    st.Check(text);
    InputMessage msg;
    if (count == 0) return msg;

    Ref<Firebird::IMetadataBuilder> builder(lib.master->getMetadataBuilder(st.get(), count));
    st.Check(text);
    // The converted texts are kept between the two passes, because their lengths are needed for
    // the layout and their bytes only once the buffer exists.
    std::vector<std::string> texts(count);
    for (unsigned i = 0; i < count; ++i) {
        const Value value = i < params.size() ? params[i].value : Value{};
        const ColumnType hint = i < params.size() ? params[i].hint : ColumnType::VarChar;
        unsigned type = SQL_VARYING;
        unsigned length = 0;
        if (std::holds_alternative<std::monostate>(value)) {
            type = NullWireType(hint);
        } else if (std::holds_alternative<std::int64_t>(value)) {
            type = SQL_INT64;
        } else if (std::holds_alternative<double>(value)) {
            type = SQL_DOUBLE;
        } else if (const auto* s = std::get_if<std::string>(&value)) {
            type = SQL_VARYING;
            texts[i] = Utf8ToLatin1(*s);
        } else if (std::holds_alternative<base::DateTime>(value)) {
            type = DateTimeWireType(hint);
        } else {
            type = SQL_BOOLEAN;
        }
        // These lengths must match the sizes written in the second pass. Text is measured after
        // conversion, so a letter that takes two bytes in UTF-8 counts as one; empty or NULL text
        // still reserves one byte.
        switch (type) {
        case SQL_INT64:
        case SQL_DOUBLE:
        case SQL_TIMESTAMP: length = 8; break;
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME: length = 4; break;
        case SQL_BOOLEAN: length = 1; break;
        default: length = texts[i].empty() ? 1 : static_cast<unsigned>(texts[i].size()); break;
        }
        builder->setType(st.get(), i, type);
        st.Check(text);
        builder->setSubType(st.get(), i, 0);
        // Scale 0 marks an integer as whole, so 5 sent to a column with two decimals means 5 and
        // not 0.05.
        builder->setScale(st.get(), i, 0);
        builder->setLength(st.get(), i, length);
        st.Check(text);
        if (type == SQL_VARYING) {
            builder->setCharSet(st.get(), i, Latin1CharSet);
            st.Check(text);
        }
    }
    // Offsets and the total length are known only once the builder has all the types and lengths,
    // hence the second loop.
    msg.meta.Reset(builder->getMetadata(st.get()));
    st.Check(text);
    const unsigned size = msg.meta->getMessageLength(st.get());
    st.Check(text);
    msg.buffer.assign(size, 0);

    for (unsigned i = 0; i < count; ++i) {
        const Value value = i < params.size() ? params[i].value : Value{};
        const unsigned offset = msg.meta->getOffset(st.get(), i);
        const unsigned nullOffset = msg.meta->getNullOffset(st.get(), i);
        // The lowest bit of a Firebird type code only says whether the value may be NULL; it is
        // cleared so that the code matches the constants.
        const unsigned type = msg.meta->getType(st.get(), i) & ~1u;
        st.Check(text);
        const bool isNull = std::holds_alternative<std::monostate>(value);
        // The indicator is -1 for NULL and 0 for a value. The data bytes of a NULL are left at
        // zero.
        Put<ISC_SHORT>(msg.buffer, nullOffset, isNull ? -1 : 0);
        if (isNull) continue;
        switch (type) {
        case SQL_INT64: Put<ISC_INT64>(msg.buffer, offset, std::get<std::int64_t>(value)); break;
        case SQL_DOUBLE: Put<double>(msg.buffer, offset, std::get<double>(value)); break;
        case SQL_BOOLEAN: Put<unsigned char>(msg.buffer, offset, std::get<bool>(value) ? 1 : 0); break;
        case SQL_TYPE_DATE: Put(msg.buffer, offset, ToIscDate(std::get<base::DateTime>(value))); break;
        case SQL_TYPE_TIME: Put(msg.buffer, offset, ToIscTime(std::get<base::DateTime>(value))); break;
        case SQL_TIMESTAMP: {
            const base::DateTime& d = std::get<base::DateTime>(value);
            // A timestamp is the date followed directly by the time, four bytes each.
            Put(msg.buffer, offset, ToIscDate(d));
            Put(msg.buffer, offset + sizeof(ISC_DATE), ToIscTime(d));
            break;
        }
        default:
            // Varying text is stored as a two-byte length followed by the bytes, without a
            // terminator, so the data starts at offset + 2.
            Put<unsigned short>(msg.buffer, offset, static_cast<unsigned short>(texts[i].size()));
            std::memcpy(msg.buffer.data() + offset + 2, texts[i].data(), texts[i].size());
            break;
        }
    }
    return msg;
}

// Fills two lists in the same column order: the returned descriptions, which the dataset uses to
// name fields and build its SQL, and layout, which stays here for decoding. A column type that
// cannot be read throws before any row is fetched.
std::vector<ColumnInfo> Describe(const ClientLibrary& lib, IMessageMetadata* meta, std::vector<OutColumn>& layout,
                                 const std::string& text)
{
    Status st(lib);
    const unsigned count = meta->getCount(st.get());
    st.Check(text);
    std::vector<ColumnInfo> columns(count);
    layout.assign(count, OutColumn{});
    for (unsigned i = 0; i < count; ++i) {
        OutColumn& c = layout[i];
        c.type = meta->getType(st.get(), i) & ~1u;
        c.subType = static_cast<unsigned>(meta->getSubType(st.get(), i));
        c.length = meta->getLength(st.get(), i);
        c.scale = meta->getScale(st.get(), i);
        c.offset = meta->getOffset(st.get(), i);
        c.nullOffset = meta->getNullOffset(st.get(), i);
        const char* alias = meta->getAlias(st.get(), i);
        const char* field = meta->getField(st.get(), i);
        const char* relation = meta->getRelation(st.get(), i);
        st.Check(text);
        ColumnInfo& info = columns[i];
        // The alias is the name in the result, while field and relation name the source. With
        // SELECT A AS B FROM T the name is B and the field is A.
        info.name = Latin1ToUtf8(alias ? alias : "");
        info.field = Latin1ToUtf8(field ? field : "");
        info.relation = Latin1ToUtf8(relation ? relation : "");
        switch (c.type) {
        case SQL_SHORT:
        case SQL_LONG:
        // A decimal number arrives as an integer with a negative scale. It is reported as Double,
        // in line with DecodeRow, which divides it.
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
        default: throw base::Error("Column '" + info.name + "' has a type this program cannot read (" + std::to_string(c.type) + ")");
        }
    }
    return columns;
}

// A row holds only the id of a blob, so the content needs requests of its own, made in the same
// transaction.
std::string ReadBlob(Attachment& att, ISC_QUAD id, const std::string& text)
{
    const ClientLibrary& lib = att.Lib();
    Status st(lib);
    Owned<Firebird::IBlob> blob(lib, att.Raw()->openBlob(st.get(), att.Transaction(), &id, 0, nullptr));
    st.Check(text);
    std::string data;
    char chunk[16384];
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(st.get(), sizeof chunk, chunk, &got);
        // RESULT_SEGMENT means that the segment is longer than the chunk: the part received is
        // valid and the next call goes on with the rest. A 20000-byte segment thus arrives as
        // 16384 and 3616 bytes.
        if (r == Firebird::IStatus::RESULT_OK || r == Firebird::IStatus::RESULT_SEGMENT) {
            data.append(chunk, got);
            continue;
        }
        // No data is the normal end of the blob; any other result goes to the status check.
        if (r == Firebird::IStatus::RESULT_NO_DATA) break;
        st.Check(text);
        break;
    }
    blob.Close(text);
    return data;
}

std::vector<Value> DecodeRow(Attachment& att, const std::vector<OutColumn>& layout, const unsigned char* buffer,
                             const std::string& text)
{
    // All values start out as NULL, so a column whose indicator is set can simply be skipped.
    std::vector<Value> row(layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const OutColumn& c = layout[i];
        if (Get<ISC_SHORT>(buffer, c.nullOffset) != 0) continue;
        auto scaled = [&](std::int64_t raw) -> Value {
            if (c.scale == 0) return raw;
            // A raw 1234 with scale -2 is divided by 10 to the power 2 and gives 12.34.
            return static_cast<double>(raw) / std::pow(10.0, -c.scale);
        };
        switch (c.type) {
        case SQL_SHORT: row[i] = scaled(Get<ISC_SHORT>(buffer, c.offset)); break;
        case SQL_LONG: row[i] = scaled(Get<ISC_LONG>(buffer, c.offset)); break;
        case SQL_INT64: row[i] = scaled(Get<ISC_INT64>(buffer, c.offset)); break;
        case SQL_FLOAT: row[i] = static_cast<double>(Get<float>(buffer, c.offset)); break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT: row[i] = Get<double>(buffer, c.offset); break;
        case SQL_TEXT: {
            // Fixed-length text has no length prefix: the declared length is always filled, with
            // blanks if need be.
            std::string s(reinterpret_cast<const char*>(buffer + c.offset), c.length);
            // Fixed-length text reads without the blanks that pad it.
            s.erase(s.find_last_not_of(' ') + 1);
            row[i] = Latin1ToUtf8(s);
            break;
        }
        case SQL_VARYING: {
            const unsigned short n = Get<unsigned short>(buffer, c.offset);
            row[i] = Latin1ToUtf8(std::string(reinterpret_cast<const char*>(buffer + c.offset + 2), n));
            break;
        }
        case SQL_TYPE_DATE: row[i] = FromIsc(Get<ISC_DATE>(buffer, c.offset), 0); break;
        // Passing the offset as the date gives day 0 of the program, so the result holds the time
        // of day alone.
        case SQL_TYPE_TIME: row[i] = FromIsc(static_cast<ISC_DATE>(IscDateOffset), Get<ISC_TIME>(buffer, c.offset)); break;
        case SQL_TIMESTAMP:
            row[i] = FromIsc(Get<ISC_DATE>(buffer, c.offset), Get<ISC_TIME>(buffer, c.offset + sizeof(ISC_DATE)));
            break;
        case SQL_BOOLEAN: row[i] = Get<unsigned char>(buffer, c.offset) != 0; break;
        case SQL_BLOB: {
            const std::string data = ReadBlob(att, Get<ISC_QUAD>(buffer, c.offset), text);
            // Subtype 1 marks a text blob, which is converted to UTF-8. Other blobs keep their
            // bytes, since a conversion would change binary data.
            row[i] = c.subType == 1 ? Latin1ToUtf8(data) : data;
            break;
        }
        default: break;  // SQL_NULL
        }
    }
    return row;
}

// Tells the statements that need a cursor from those run by a single execute call.
bool ReturnsRows(unsigned type)
{
    return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
}

}  // namespace

ResultTable RunSelect(Attachment& att, const std::string& utf8Text, const std::vector<InParam>& params)
{
    const ClientLibrary& lib = att.Lib();
    // The statement is not released here: the attachment keeps it for reuse, and only RunStatement
    // takes one out, for a schema change.
    IStatement* stmt = att.Prepare(Utf8ToLatin1(utf8Text), utf8Text);
    Status st(lib);
    const unsigned type = stmt->getType(st.get());
    st.Check(utf8Text);
    if (!ReturnsRows(type)) throw base::Error("Can not open a Resultset: the statement returns no rows");

    InputMessage in = BuildInput(att, stmt, params, utf8Text);
    Ref<IMessageMetadata> out(stmt->getOutputMetadata(st.get()));
    st.Check(utf8Text);
    std::vector<OutColumn> layout;
    ResultTable result;
    result.columns = Describe(lib, out.get(), layout, utf8Text);
    const unsigned size = out->getMessageLength(st.get());
    st.Check(utf8Text);
    // One buffer serves all rows. DecodeRow copies each value out of it before the next fetch
    // overwrites it.
    std::vector<unsigned char> buffer(size);

    Owned<Firebird::IResultSet> cursor(lib, stmt->openCursor(st.get(), att.Transaction(), in.meta.get(),
                                                              in.buffer.empty() ? nullptr : in.buffer.data(),
                                                              out.get(), 0));
    st.Check(utf8Text);
    // The loop ends on any result other than a row; the status check after it tells the end of the
    // rows from an error.
    while (cursor->fetchNext(st.get(), buffer.data()) == Firebird::IStatus::RESULT_OK)
        result.rows.push_back(DecodeRow(att, layout, buffer.data(), utf8Text));
    st.Check(utf8Text);
    cursor.Close(utf8Text);
    return result;
}

unsigned long long RunStatement(Attachment& att, const std::string& utf8Text, const std::vector<InParam>& params,
                                std::vector<Value>* returning)
{
    const ClientLibrary& lib = att.Lib();
    const std::string latin1 = Utf8ToLatin1(utf8Text);
    IStatement* stmt = att.Prepare(latin1, utf8Text);
    Status st(lib);
    const unsigned type = stmt->getType(st.get());
    st.Check(utf8Text);
    // A query run as a statement is still read to its end, but its rows are dropped, returning
    // stays untouched and the count is 0.
    if (ReturnsRows(type)) {
        RunSelect(att, utf8Text, params);
        return 0;
    }
    Owned<IStatement> oneShot;
    if (type == isc_info_sql_stmt_ddl) {
        // Statements prepared before a schema change may describe the old
        // layout; none survives it, and the change itself is not kept.
        oneShot = att.Uncache(latin1);
        // The order matters: the statement must be taken out of the cache first, or it would be
        // dropped with the others before it has run.
        att.ForgetStatements();
        stmt = oneShot.get();
    }

    InputMessage in = BuildInput(att, stmt, params, utf8Text);
    Ref<IMessageMetadata> out(stmt->getOutputMetadata(st.get()));
    st.Check(utf8Text);
    const unsigned outCount = out->getCount(st.get());
    st.Check(utf8Text);
    std::vector<OutColumn> layout;
    std::vector<unsigned char> outBuffer;
    // Columns here come from clauses such as RETURNING. The descriptions are not needed, but the
    // call fills layout and rejects an unreadable type before the statement has changed anything.
    if (outCount > 0) {
        Describe(lib, out.get(), layout, utf8Text);
        outBuffer.assign(out->getMessageLength(st.get()), 0);
        st.Check(utf8Text);
    }
    // Without output columns both the output metadata and its buffer are null, and likewise the
    // input ones without parameters.
    stmt->execute(st.get(), att.Transaction(), in.meta.get(), in.buffer.empty() ? nullptr : in.buffer.data(),
                  outCount > 0 ? out.get() : nullptr, outCount > 0 ? outBuffer.data() : nullptr);
    st.Check(utf8Text);
    // PostEdit depends on this count to make sure that its UPDATE hit exactly one row.
    const unsigned long long affected = stmt->getAffectedRecords(st.get());
    st.Check(utf8Text);
    // Holds one value per output column. Without output columns the caller's vector stays as it
    // was, which PostInsert tests for before it takes the key.
    if (returning && outCount > 0) *returning = DecodeRow(att, layout, outBuffer.data(), utf8Text);
    return affected;
}

}  // namespace db
