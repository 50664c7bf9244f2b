// Copied as text: a text written into a column of each type either fails
// with the conversion error or holds a value whose text is stable when
// written again; integer texts agree with their second statement; and any
// integer, float or date-time read or written as any type gives a value or
// our error, never undefined behaviour.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Reference.h"
#include "base/Clock.h"
#include "base/Convert.h"
#include "base/Error.h"
#include "db/dataset/FieldConvert.h"

namespace {

using db::ColumnType;

constexpr ColumnType Types[] = {ColumnType::Integer, ColumnType::Float,     ColumnType::Double, ColumnType::Char,
                                ColumnType::VarChar, ColumnType::Date,      ColumnType::Time,   ColumnType::Timestamp,
                                ColumnType::Boolean, ColumnType::Blob};

bool IsText(ColumnType t) { return t == ColumnType::Char || t == ColumnType::VarChar || t == ColumnType::Blob; }

// Every way of reading a value: a result or our error, nothing else.
void ReadEveryWay(ColumnType type, const db::Value& value)
{
    try { db::ReadAsText(type, value); } catch (const base::Error&) {}
    try { db::ReadAsFloat(value); } catch (const base::Error&) {}
    try { db::ReadAsDateTime(value); } catch (const base::Error&) {}
    try {
        const std::int32_t i = db::ReadAsInteger(value);
        if (const auto* whole = std::get_if<std::int64_t>(&value)) FUZZ_CHECK(i == *whole);
    } catch (const base::ConvertError&) {
        if (const auto* whole = std::get_if<std::int64_t>(&value))
            FUZZ_CHECK(*whole < INT32_MIN || *whole > INT32_MAX);
    }
}

void WrittenAsText(ColumnType type, const std::string& text)
{
    db::Value value;
    try {
        value = db::FromText(type, text);
    } catch (const base::ConvertError&) {
        FUZZ_CHECK(!text.empty() && !IsText(type));
        if (type == ColumnType::Integer) FUZZ_CHECK(!ref::Integer(text));
        return;
    }
    if (IsText(type)) FUZZ_CHECK(std::get<std::string>(value) == text);
    if (type == ColumnType::Integer)
        FUZZ_CHECK(std::get<std::int64_t>(value) == (text.empty() ? 0 : ref::Integer(text).value()));
    if (type == ColumnType::Date || type == ColumnType::Timestamp || type == ColumnType::Time)
        FUZZ_CHECK(db::IsNull(value) == text.empty());
    // Copied again as text, the column holds the same text.
    const std::string written = db::ReadAsText(type, value);
    FUZZ_CHECK(db::ReadAsText(type, db::FromText(type, written)) == written);
    ReadEveryWay(type, value);
}

void FromValues(ColumnType type, std::int64_t whole, double real)
{
    ReadEveryWay(type, db::Value{whole});
    ReadEveryWay(type, db::Value{real});
    try { ReadEveryWay(type, db::FromInteger(type, whole)); } catch (const base::Error&) {}
    try { ReadEveryWay(type, db::FromFloat(type, real)); } catch (const base::Error&) {}
    try {
        const base::DateTime point = base::DateTime::FromMilliseconds(whole);
        ReadEveryWay(type, point);
        ReadEveryWay(type, db::FromDateTime(type, point));
    } catch (const base::Error&) {
    }
    // A double copied as text into a DOUBLE column reads back to the same text.
    if (!std::isnan(real) && !std::isinf(real)) {
        const std::string text = db::ReadAsText(ColumnType::Double, real);
        FUZZ_CHECK(db::ReadAsText(ColumnType::Double, db::FromText(ColumnType::Double, text)) == text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    base::SetClock([] { return base::DateTime::FromDate(2025, 6, 15); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const ColumnType type = Types[data[0] % std::size(Types)];
    if (data[0] & 0x80) {
        std::int64_t whole = 0;
        double real = 0;
        if (size < 1 + sizeof whole + sizeof real) return 0;
        std::memcpy(&whole, data + 1, sizeof whole);
        std::memcpy(&real, data + 1 + sizeof whole, sizeof real);
        FromValues(type, whole, real);
    } else {
        WrittenAsText(type, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    }
    return 0;
}
