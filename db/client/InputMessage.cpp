/*
 * Turns a list of parameter values into the message a Firebird statement takes as input. Bind
 * picks a wire type for each value and converts its text to LATIN1, then compares the outcome with
 * the layout left by the previous call. On a difference it has Build obtain new metadata, a new
 * buffer and new offsets; after that it writes null flags and values into the buffer. Types,
 * capacities and offsets carry over between calls, so they must describe the current buffer
 * whenever values are written.
 */
#include "db/client/InputMessage.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/Error.h"
#include "db/client/Latin1.h"
#include "db/client/MessageWire.h"

namespace db {

using wire::Put;
using wire::ToIscDate;
using wire::ToIscTime;

namespace {

constexpr unsigned Latin1CharSet = 21;
// A text parameter's room when the statement does not expect text; a
// longer text widens it.
constexpr unsigned FirstTextCapacity = 64;
// Caps the doubling only: a room of 20000 bytes grows to 32765 rather than 40000, while a text
// longer than the cap still gets its own length.
constexpr unsigned MaxTextCapacity = 32765;

unsigned DateTimeWireType(ColumnType hint)
{
    switch (hint) {
    case ColumnType::Date: return SQL_TYPE_DATE;
    case ColumnType::Time: return SQL_TYPE_TIME;
    default: return SQL_TIMESTAMP;
    }
}

// A NULL has no value to go by, so the hint alone picks the type. An integer hint gives SQL_INT64
// where 5 would travel as SQL_LONG, so going from 5 to NULL makes Bind rebuild the layout.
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
    // Only a finite value within FLT_MAX becomes a single. 1e39 stays a double even for a
    // single-precision column, because the cast in Bind would be out of range.
    if (const auto* d = std::get_if<double>(&v))
        return p.hint == ColumnType::Float && std::isfinite(*d) && std::fabs(*d) <= FLT_MAX ? SQL_FLOAT : SQL_DOUBLE;
    if (std::holds_alternative<std::string>(v)) return SQL_VARYING;
    if (std::holds_alternative<base::DateTime>(v)) return DateTimeWireType(p.hint);
    return SQL_BOOLEAN;
}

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

}  // namespace

// The room a text parameter gets. Where the statement expects text, exactly
// the room it expects while the text fits, and the text's own length when it
// does not: the server names that length when it rejects the value.
// Elsewhere, room that grows by doubling.
unsigned InputMessage::Room(unsigned i) const
{
    const unsigned need = static_cast<unsigned>(texts_[i].size());
    const unsigned declared = i < declaredText_.size() ? declaredText_[i] : 0;
    if (declared > 0) return need <= declared ? declared : need;
    // The earlier capacity counts only if this parameter was text in that layout; otherwise growth
    // starts at 64. With 64 built, a 65-byte text gets 128 and a 200-byte text gets 200.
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
        // Room looks at the previous types_ and capacity_, so the new capacities gather in a local
        // vector and those members change only after the loop.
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
    types_ = wantTypes_;
    capacity_ = std::move(capacity);
}

void InputMessage::Bind(const ClientLibrary& lib, const std::vector<InParam>& params, std::string_view text)
{
    const auto count = static_cast<unsigned>(declaredText_.size());
    if (params.size() != count)
        throw base::Error("O comando espera " + std::to_string(count) + (count == 1 ? " parâmetro" : " parâmetros") +
                          " e recebeu " + std::to_string(params.size()));
    if (count == 0) return;
    wantTypes_.resize(count);
    texts_.resize(count);
    bool fits = types_.size() == count;
    for (unsigned i = 0; i < count; ++i) {
        const InParam& p = params[i];
        wantTypes_[i] = WireType(p);
        // Converted before Room is asked, since Room measures LATIN1 bytes: "é" takes two bytes in
        // UTF-8 and one here.
        if (const auto* s = std::get_if<std::string>(&p.value)) texts_[i] = Utf8ToLatin1(*s);
        else texts_[i].clear();
        if (!fits) continue;
        // Text rooms are compared for equality, not just for enough space: with 10 bytes declared,
        // a 12-byte text builds 12, and a 4-byte text after it rebuilds to 10.
        if (types_[i] != wantTypes_[i]) fits = false;
        else if (wantTypes_[i] == SQL_VARYING && Room(i) != capacity_[i]) fits = false;
    }
    if (!fits) Build(lib, text);

    unsigned char* b = buffer_.data();
    for (unsigned i = 0; i < count; ++i) {
        const Value& value = params[i].value;
        const unsigned offset = offsets_[i];
        const bool isNull = std::holds_alternative<std::monostate>(value);
        Put<ISC_SHORT>(b, nullOffsets_[i], isNull ? -1 : 0);
        if (isNull) continue;
        // types_ equals wantTypes_ by now, whether or not Build ran, so each std::get below names
        // the alternative WireType found in the value.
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
            Put<unsigned short>(b, offset, static_cast<unsigned short>(texts_[i].size()));
            std::memcpy(b + offset + 2, texts_[i].data(), texts_[i].size());
            break;
        }
    }
}

}  // namespace db
