// The run parameter's split and its fields: ExtrairCampo against the
// replace-then-read-lines statement of the rule, the table-name test, and
// the whole-number and date conversions of a field.
#include <cstdint>
#include <exception>
#include <string>

#include "Reference.h"
#include "base/Clock.h"
#include "base/Convert.h"
#include "base/Error.h"
#include "common/Comum.h"

// An error's text as what() gives it: up to a NUL of the quoted input (no
// command line can carry one).
bool Same(const std::exception& e, const std::string& message) { return e.what() == std::string(message.c_str()); }

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A fixed "today", so that a year left out or written with two digits
    // means the same to both statements.
    base::SetClock([] { return base::DateTime::FromDate(2025, 6, 15); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const int n = data[0] % 6 + 1;
    const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    // Mostly the program's own separator; sometimes another of up to 3 bytes.
    std::string separator = "|", text = rest;
    if (data[1] & 0x80) {
        separator = rest.substr(0, data[1] % 4);
        text = rest.substr(separator.size());
    }

    const std::string field = ExtrairCampo(n, separator, text);
    const auto fields = ref::Fields(separator, text);
    FUZZ_CHECK(field == (static_cast<std::size_t>(n) <= fields.size() ? fields[static_cast<std::size_t>(n) - 1] : ""));
    FUZZ_CHECK(field.find_first_of("\r\n") == std::string::npos);

    SetRunParameter(text);
    const auto runFields = ref::Fields("|", text);
    const auto runField = [&](std::size_t k) { return k < runFields.size() ? runFields[k] : std::string(); };
    FUZZ_CHECK(SellerCode() == runField(0));
    FUZZ_CHECK(Action() == runField(2));

    const std::string code = SellerCode();
    FUZZ_CHECK(IsTableNameSafe(code) == ref::TableNameSafe(code));
    const auto expectedNumber = ref::Integer(code);
    try {
        const std::int32_t number = SellerNumber();
        FUZZ_CHECK(expectedNumber && *expectedNumber == number);
        // A code of plain decimal digits that converts names a table unless
        // leading zeros make it longer than a name can hold.
        if (code.find_first_not_of("0123456789") == std::string::npos)
            FUZZ_CHECK(IsTableNameSafe(code) == (code.size() <= 31 - 16));
    } catch (const base::ConvertError& e) {
        FUZZ_CHECK(!expectedNumber);
        FUZZ_CHECK(Same(e, "'" + code + "' is not a valid integer value"));
    }

    const std::string dateText = runField(1);
    const auto expectedDays = ref::Date(dateText, 2025);
    try {
        const base::DateTime date = DeliveryDate();
        FUZZ_CHECK(expectedDays && *expectedDays == date.Days());
        FUZZ_CHECK(date.MillisecondOfDay() == 0);
    } catch (const base::ConvertError& e) {
        FUZZ_CHECK(!expectedDays);
        FUZZ_CHECK(Same(e, "'" + dateText + "' is not a valid date"));
    }
    return 0;
}
