#include "base/Locale.h"

#include <clocale>

namespace base {

void SetProgramLocale()
{
#ifndef _WIN32
    // Windows converts file names itself; elsewhere the Firebird client turns
    // a UTF-8 path into the C library's character type, plain ASCII until
    // someone sets it, and an accented database path would fail to attach.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
#endif
}

}  // namespace base
