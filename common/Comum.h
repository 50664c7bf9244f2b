#pragma once
// Unit Comum: the text function that splits the run parameter, the three
// fields of the run parameter, their conversions and the table-name test.
#include <cstdint>
#include <string>

#include "base/DateTime.h"

// The N-th field (N from 1) of Text split at Separator; the empty text when
// there are fewer fields. CR and LF inside Text end a field as well.
std::string ExtrairCampo(int n, const std::string& separator, const std::string& text);

// "'%s' is not a valid integer value" on failure.
std::int32_t StrToInt(const std::string& text);
// Under the fixed format DD/MM/YYYY; "'%s' is not a valid date" on failure.
base::DateTime StrToDate(const std::string& text);

// The run parameter and its fields. The fields stay texts; each use converts
// its field when it needs it, so a bad field fails at its first use.
void SetRunParameter(const std::string& runParameter);
const std::string& RunParameter();
std::string SellerCode();          // field 1, unchanged
std::int32_t SellerNumber();       // field 1 as a whole number
base::DateTime DeliveryDate();           // field 2 as a date
std::string Action();              // field 3

// Whether a seller code may stand in a table name: ASCII letters, digits and
// "_" only; the empty code passes.
bool IsTableNameSafe(const std::string& sellerCode);
