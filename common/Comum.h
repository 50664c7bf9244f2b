#pragma once
// Unit Comum: the text function that splits the run parameter, the three
// fields of the run parameter, their conversions and the table-name test.
#include <cstddef>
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

// Firebird 3 holds names of at most 31 characters. Every name built from a
// seller code puts at most LongestNameBeforeSellerCode characters before it
// (the longest base name, ListaLancamentos and CadClientesComod); whoever
// builds such a name checks its own prefix against this bound.
constexpr std::size_t MaxDatabaseNameLength = 31;
constexpr std::size_t LongestNameBeforeSellerCode = 16;
constexpr std::size_t MaxSellerCodeLength = MaxDatabaseNameLength - LongestNameBeforeSellerCode;

// Whether a seller code may stand in a table name: ASCII letters, digits and
// "_" only, and short enough for every name built from it; the empty code
// passes.
bool IsTableNameSafe(const std::string& sellerCode);

// The seller code as it ends a per-seller table name. Raises base::Error for
// a code that fails the table-name test: such a code must never reach a
// statement, whoever the caller is.
std::string SellerSuffix();
