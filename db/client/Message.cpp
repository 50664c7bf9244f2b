/*
 * Moves data between the program's values and Firebird's message buffers, in both directions. For
 * output, Describe records where each column lies and in which server type, and the decoding
 * functions use that layout to read a fetched message, as a Value or, for keys, as a whole number.
 * For input, InputMessage chooses a wire type per parameter, has metadata built when the previous
 * layout no longer suits, and writes the values at the offsets obtained. Text changes between
 * UTF-8 and LATIN1 at this border, and dates shift between two day counts.
 */
#include "db/client/Message.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/Error.h"
#include "db/client/Latin1.h"

namespace db {

namespace {

// Build labels each text parameter with this set because texts_ holds LATIN1 bytes; the label and
// the conversion in Bind must change together.
constexpr unsigned Latin1CharSet = 21;
// Firebird counts days from 17/11/1858, the program from 30/12/1899.
constexpr std::int64_t IscDateOffset = 15018;
// A text parameter's room when the statement does not expect text; a
// longer text widens it.
constexpr unsigned FirstTextCapacity = 64;
constexpr unsigned MaxTextCapacity = 32765;

// Day 0 of the program, 30/12/1899, becomes 15018, and 01/01/1900, day 2, becomes 15020.
ISC_DATE ToIscDate(const base::DateTime& v) { return static_cast<ISC_DATE>(v.Days() + IscDateOffset); }
// ISC_TIME counts ten-thousandths of a second, ten to the millisecond: one second past midnight is
// 1000 in the program and 10000 on the wire.
ISC_TIME ToIscTime(const base::DateTime& v) { return static_cast<ISC_TIME>(v.MillisecondOfDay()) * 10; }

base::DateTime FromIsc(ISC_DATE date, ISC_TIME time)
{
    // The date is widened first because milliseconds overflow 32 bits within a month of days. The
    // division drops what is finer than a millisecond: a time of 12345 becomes 1234 ms.
    return base::DateTime::FromMilliseconds((static_cast<std::int64_t>(date) - IscDateOffset) *
                                                base::DateTime::MsPerDay +
                                            static_cast<std::int64_t>(time / 10));
}

unsigned DateTimeWireType(ColumnType hint)
{
    switch (hint) {
    case ColumnType::Date: return SQL_TYPE_DATE;
    case ColumnType::Time: return SQL_TYPE_TIME;
    default: return SQL_TIMESTAMP;
    }
}

// With no value to inspect, the hint decides. Hints not listed travel as SQL_VARYING, for which
// Bind has emptied the text, so Room sees a need of 0 bytes.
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

unsigned WireType(const InParam& p)
{
    const Value& v = p.value;
    if (std::holds_alternative<std::monostate>(v)) return NullWireType(p.hint);
    // A value travels in the fewest bytes that hold it exactly: a whole
    // number that fits in 32 bits in four, a value for a single-precision
    // column as the single the server would make of it.
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i >= INT32_MIN && *i <= INT32_MAX ? SQL_LONG : SQL_INT64;
    // The range test comes before the choice of SQL_FLOAT because Bind later casts to float: 1e39
    // does not fit one and goes as a double.
    if (const auto* d = std::get_if<double>(&v))
        return p.hint == ColumnType::Float && std::isfinite(*d) && std::fabs(*d) <= FLT_MAX ? SQL_FLOAT : SQL_DOUBLE;
    if (std::holds_alternative<std::string>(v)) return SQL_VARYING;
    if (std::holds_alternative<base::DateTime>(v)) return DateTimeWireType(p.hint);
    return SQL_BOOLEAN;
}

// These widths must agree with what Bind writes: a timestamp's 8 bytes are a 4-byte date followed
// by a 4-byte time. SQL_VARYING falls to 0 and gets its length from Room.
unsigned FixedLength(unsigned type)
{
    switch (type) {
    case SQL_INT64:
    case SQL_DOUBLE:
    case SQL_TIMESTAMP: return 8;
    case SQL_LONG:
    case SQL_FLOAT:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: return 4;
    case SQL_BOOLEAN: return 1;
    default: return 0;
    }
}

// Copies bytes instead of casting the pointer, so the offset need not suit the alignment of T. The
// size of T decides how many bytes are overwritten, so callers name T wherever the argument would
// be deduced as a wider type, such as int for the null flag.
template <class T>
void Put(unsigned char* buffer, unsigned offset, const T& value)
{
    std::memcpy(buffer + offset, &value, sizeof value);
}

template <class T>
T Get(const unsigned char* buffer, unsigned offset)
{
    T value;
    std::memcpy(&value, buffer + offset, sizeof value);
    return value;
}

// Blanks, an optional sign, decimal digits, blanks: nothing else.
bool ParseWholeNumber(const char* p, std::size_t n, std::int64_t& out)
{
    std::size_t i = 0;
    while (i < n && p[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
    const std::size_t digitsFrom = i;
    std::uint64_t magnitude = 0;
    // The negative side reaches one further than the positive: 9223372036854775808 is accepted
    // only behind a minus sign.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(p[i] - '0');
        // Tested before multiplying, so magnitude cannot pass the limit. At magnitude
        // 922337203685477580 a positive number may still take a 7, as (limit - 7) / 10 is that
        // same number; with an 8 the quotient ends in 579 and the text is refused.
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    // Refuses an empty text, blanks alone, and a sign with no digit right behind it, such as "+
    // 5".
    if (i == digitsFrom) return false;
    while (i < n && p[i] == ' ') ++i;
    if (i != n) return false;
    // Negated while still unsigned, since 2^63 has no positive signed form; it wraps to the
    // smallest 64-bit integer.
    out = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

bool WholeDouble(double d, std::int64_t& out)
{
    // The range is tested in negated form so that NaN, which fails both comparisons, is refused
    // too. The bounds lie just inside 2^63, about 9.223e18, which keeps the cast below in range.
    // 5.0 passes and 5.5 does not.
    if (!(d >= -9.2e18 && d <= 9.2e18) || d != std::floor(d)) return false;
    out = static_cast<std::int64_t>(d);
    return true;
}

}  // namespace

std::vector<ColumnInfo> Describe(const ClientLibrary& lib, Firebird::IMessageMetadata* meta,
                                 std::vector<OutColumn>& layout, std::string_view text)
{
    Status st(lib, text);
    const unsigned count = meta->getCount(&st);
    std::vector<ColumnInfo> columns(count);
    layout.assign(count, OutColumn{});
    for (unsigned i = 0; i < count; ++i) {
        OutColumn& c = layout[i];
        // The lowest bit only tells whether the column may be NULL. Clearing it turns 449 into
        // 448, SQL_VARYING, so that the type comparisons here and in the decoders match.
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
        // A scaled integer is announced as Double because DecodeValue divides it by a power of ten
        // and returns a double.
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
        // The name is filled in before the switch so that this error can say which column is at
        // fault.
        default:
            throw base::Error("A coluna '" + info.name + "' tem um tipo que este programa não sabe ler (" +
                              std::to_string(c.type) + ")");
        }
    }
    return columns;
}

// Does not look at the null flag; callers test IsNullIn first, as the id bytes of a NULL column
// mean nothing.
ISC_QUAD BlobIdIn(const OutColumn& c, const unsigned char* message) { return Get<ISC_QUAD>(message, c.offset); }

unsigned long long ValueBytesIn(const std::vector<OutColumn>& layout, const unsigned char* m)
{
    unsigned long long bytes = 0;
    for (const OutColumn& c : layout) {
        if (IsNullIn(c, m)) continue;
        // A varying text counts its current length, without the two bytes that store it. "abc" in
        // a 50-byte varying column, a 10-byte fixed text and a 4-byte integer add up to 17.
        bytes += c.type == SQL_VARYING ? Get<unsigned short>(m, c.offset) : c.length;
    }
    return bytes;
}

Value DecodeColumn(const OutColumn& c, const unsigned char* m)
{
    return IsNullIn(c, m) ? Value{} : DecodeValue(c, m);
}

Value DecodeValue(const OutColumn& c, const unsigned char* m)
{
    // Scale is a negative power of ten: raw 12345 with scale -2 is divided by 100 and gives
    // 123.45. With scale 0 the integer stays exact instead of passing through a double.
    auto scaled = [&](std::int64_t raw) -> Value {
        if (c.scale == 0) return raw;
        return static_cast<double>(raw) / std::pow(10.0, -c.scale);
    };
    switch (c.type) {
    case SQL_SHORT: return scaled(Get<ISC_SHORT>(m, c.offset));
    case SQL_LONG: return scaled(Get<ISC_LONG>(m, c.offset));
    case SQL_INT64: return scaled(Get<ISC_INT64>(m, c.offset));
    case SQL_FLOAT: return static_cast<double>(Get<float>(m, c.offset));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return Get<double>(m, c.offset);
    // The width comes from the layout, as fixed text carries no length of its own. For a text of
    // blanks only, find_last_not_of returns npos, adding 1 wraps to 0, and the result is empty.
    case SQL_TEXT: {
        std::string s(reinterpret_cast<const char*>(m + c.offset), c.length);
        // Fixed-length text reads without the blanks that pad it.
        s.erase(s.find_last_not_of(' ') + 1);
        return Latin1ToUtf8(std::move(s));
    }
    case SQL_VARYING: {
        const unsigned short n = Get<unsigned short>(m, c.offset);
        return Latin1ToUtf8(std::string(reinterpret_cast<const char*>(m + c.offset + 2), n));
    }
    case SQL_TYPE_DATE: return FromIsc(Get<ISC_DATE>(m, c.offset), 0);
    // Passing the offset itself as the date makes the day part zero, leaving only the time of day.
    case SQL_TYPE_TIME: return FromIsc(static_cast<ISC_DATE>(IscDateOffset), Get<ISC_TIME>(m, c.offset));
    case SQL_TIMESTAMP: return FromIsc(Get<ISC_DATE>(m, c.offset), Get<ISC_TIME>(m, c.offset + sizeof(ISC_DATE)));
    case SQL_BOOLEAN: return Get<unsigned char>(m, c.offset) != 0;
    default: return Value{};  // SQL_NULL; a BLOB is read by its id
    }
}

// Reads integers, floats and texts straight from the message, without building a Value or a
// string. The null flag is not looked at, so the caller must rule out NULL first.
bool WholeNumberValue(const OutColumn& c, const unsigned char* m, std::int64_t& out)
{
    switch (c.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (c.scale == 0) {
            out = c.type == SQL_SHORT ? Get<ISC_SHORT>(m, c.offset)
                  : c.type == SQL_LONG ? Get<ISC_LONG>(m, c.offset)
                                       : Get<ISC_INT64>(m, c.offset);
            return true;
        }
        // The fraction decides: raw 1200 with scale -2 decodes to 12.0 and gives 12, while 1250
        // decodes to 12.5 and is refused.
        return WholeNumberOf(DecodeValue(c, m), out);
    case SQL_FLOAT: return WholeDouble(Get<float>(m, c.offset), out);
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return WholeDouble(Get<double>(m, c.offset), out);
    // Digits, blanks and signs are the same bytes in LATIN1 and UTF-8.
    case SQL_TEXT: return ParseWholeNumber(reinterpret_cast<const char*>(m + c.offset), c.length, out);
    case SQL_VARYING:
        return ParseWholeNumber(reinterpret_cast<const char*>(m + c.offset + 2), Get<unsigned short>(m, c.offset), out);
    default: return false;
    }
}

// Applies the same tests to a value already decoded, so a key compares alike from either source:
// 42, 42.0 and " 42 " all give 42. Dates, booleans and NULL return false and leave out untouched.
bool WholeNumberOf(const Value& v, std::int64_t& out)
{
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        out = *i;
        return true;
    }
    if (const auto* d = std::get_if<double>(&v)) return WholeDouble(*d, out);
    if (const auto* s = std::get_if<std::string>(&v)) return ParseWholeNumber(s->data(), s->size(), out);
    return false;
}

// The room a text parameter gets. Where the statement expects text, exactly
// the room it expects while the text fits, and the text's own length when it
// does not: the server names that length when it rejects the value.
// Elsewhere, room that grows by doubling.
unsigned InputMessage::Room(unsigned i) const
{
    const unsigned need = static_cast<unsigned>(texts_[i].size());
    const unsigned declared = i < declaredText_.size() ? declaredText_[i] : 0;
    if (declared > 0) return need <= declared ? declared : need;
    // An earlier capacity is reused only if the parameter was text in that layout. Starting from
    // nothing, a 5-byte text gets 64; from 64, a 65-byte text gets 128.
    const unsigned built = types_.size() > i && types_[i] == SQL_VARYING ? capacity_[i] : 0;
    if (built >= need && built > 0) return built;
    return std::max(need, std::min(MaxTextCapacity, std::max(FirstTextCapacity, built * 2)));
}

void InputMessage::Build(const ClientLibrary& lib, std::string_view text)
{
    const auto count = static_cast<unsigned>(wantTypes_.size());
    Status st(lib, text);
    Ref<Firebird::IMetadataBuilder> builder(lib.master->getMetadataBuilder(&st, count));
    std::vector<unsigned> capacity(count, 0);
    for (unsigned i = 0; i < count; ++i) {
        const unsigned type = wantTypes_[i];
        unsigned length = FixedLength(type);
        if (type == SQL_VARYING) length = capacity[i] = Room(i);
        builder->setType(&st, i, type);
        builder->setSubType(&st, i, 0);
        builder->setScale(&st, i, 0);
        builder->setLength(&st, i, length);
        if (type == SQL_VARYING) builder->setCharSet(&st, i, Latin1CharSet);
    }
    meta_.Reset(builder->getMetadata(&st));
    buffer_.assign(meta_->getMessageLength(&st), 0);
    offsets_.resize(count);
    nullOffsets_.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        offsets_[i] = meta_->getOffset(&st, i);
        nullOffsets_[i] = meta_->getNullOffset(&st, i);
    }
    // Updated only after the loop that calls Room, which needs the previous types and capacities
    // to decide how far a text grows.
    types_ = wantTypes_;
    capacity_ = std::move(capacity);
}

void InputMessage::Bind(const ClientLibrary& lib, const std::vector<InParam>& params, std::string_view text)
{
    const auto count = static_cast<unsigned>(declaredText_.size());
    if (params.size() != count)
        throw base::Error("O comando espera " + std::to_string(count) + (count == 1 ? " parâmetro" : " parâmetros") +
                          " e recebeu " + std::to_string(params.size()));
    // Without parameters nothing is built, so on a new object Meta and Data return null.
    if (count == 0) return;
    wantTypes_.resize(count);
    texts_.resize(count);
    bool fits = types_.size() == count;
    for (unsigned i = 0; i < count; ++i) {
        const InParam& p = params[i];
        wantTypes_[i] = WireType(p);
        if (const auto* s = std::get_if<std::string>(&p.value)) texts_[i] = Utf8ToLatin1(*s);
        else texts_[i].clear();
        if (!fits) continue;
        // One changed type is enough to rebuild everything, since the offsets of the parameters
        // behind it may move. The loop still runs on, because Build needs the types and texts of
        // them all.
        if (types_[i] != wantTypes_[i]) fits = false;
        else if (wantTypes_[i] == SQL_VARYING && Room(i) != capacity_[i]) fits = false;
    }
    if (!fits) Build(lib, text);

    unsigned char* b = buffer_.data();
    for (unsigned i = 0; i < count; ++i) {
        const Value& value = params[i].value;
        const unsigned offset = offsets_[i];
        const bool isNull = std::holds_alternative<std::monostate>(value);
        // Written for non-null values too, as the buffer may still hold the -1 of an earlier
        // execution. For a NULL the value bytes stay as they were.
        Put<ISC_SHORT>(b, nullOffsets_[i], isNull ? -1 : 0);
        if (isNull) continue;
        switch (types_[i]) {
        case SQL_LONG: Put<ISC_LONG>(b, offset, static_cast<ISC_LONG>(std::get<std::int64_t>(value))); break;
        case SQL_INT64: Put<ISC_INT64>(b, offset, std::get<std::int64_t>(value)); break;
        case SQL_FLOAT: Put<float>(b, offset, static_cast<float>(std::get<double>(value))); break;
        case SQL_DOUBLE: Put<double>(b, offset, std::get<double>(value)); break;
        case SQL_BOOLEAN: Put<unsigned char>(b, offset, std::get<bool>(value) ? 1 : 0); break;
        case SQL_TYPE_DATE: Put(b, offset, ToIscDate(std::get<base::DateTime>(value))); break;
        case SQL_TYPE_TIME: Put(b, offset, ToIscTime(std::get<base::DateTime>(value))); break;
        case SQL_TIMESTAMP: {
            const base::DateTime& d = std::get<base::DateTime>(value);
            Put(b, offset, ToIscDate(d));
            Put(b, offset + sizeof(ISC_DATE), ToIscTime(d));
            break;
        }
        default:
            // A varying text is a two-byte length followed by its bytes, with no terminator;
            // whatever an earlier, longer text left behind it lies beyond that length.
            Put<unsigned short>(b, offset, static_cast<unsigned short>(texts_[i].size()));
            std::memcpy(b + offset + 2, texts_[i].data(), texts_[i].size());
            break;
        }
    }
}

}  // namespace db
