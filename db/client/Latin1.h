#pragma once
// Text crosses to the server as LATIN1 and lives as UTF-8 in the program.
// These two conversions are the only place where that changes.
#include <string>

namespace db {

// By value: a plain ASCII text, the usual case, passes through unchanged.
std::string Latin1ToUtf8(std::string latin1);
// Characters outside LATIN1, and bytes that are not well-formed UTF-8 (a
// stray or cut byte, an overlong form, a surrogate), each become "?".
std::string Utf8ToLatin1(std::string utf8);

}  // namespace db
