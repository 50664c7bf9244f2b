#pragma once
// Fixed-format conversions between text and values. None of them consults the
// machine's locale: a date is always DD/MM/YYYY with "/", a float always uses
// "." when written, whatever the regional settings are.
#include <cstdint>
#include <string>

#include "base/DateTime.h"

namespace base {

// "DD/MM/YYYY".
std::string FormatDate(const DateTime& value);
// "DD/MM/YYYY", then " HH:MM:SS" only when the time of day is not midnight.
std::string FormatDateTime(const DateTime& value);
// General form, at most 15 significant digits, "." as decimal separator.
std::string FormatFloat(double value);

// Text -> 32-bit integer: leading blanks, optional sign, decimal digits or a
// hexadecimal number after "$", "x" or "0x"; nothing may follow. Raises
// ConvertError "'%s' is not a valid integer value".
std::int32_t ParseInteger(const std::string& text);

// Text -> date under the fixed format (day/month/year with "/"). currentYear
// decides a missing year and the century of a 1- or 2-digit year. Raises
// ConvertError "'%s' is not a valid date".
DateTime ParseDate(const std::string& text, int currentYear);

// A date as ParseDate reads it, optionally followed by blanks and a time of
// day "H:MM", "H:MM:SS" or "H:MM:SS.zzz". Raises ConvertError
// "'%s' não é uma data e hora válida".
DateTime ParseDateTime(const std::string& text, int currentYear);
// A time of day alone, as above; the result lies on 30/12/1899. Raises
// ConvertError "'%s' não é uma hora válida".
DateTime ParseTime(const std::string& text);
// "HH:MM:SS".
std::string FormatTime(const DateTime& value);

// Text -> number with "." or "," as decimal separator, optional leading and
// trailing blanks and exponent. Raises ConvertError "'%s' não é um número de ponto flutuante válido".
double ParseFloat(const std::string& text);

}  // namespace base
