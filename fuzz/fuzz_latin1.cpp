// The LATIN1 boundary: Latin-1 always gives well-formed UTF-8 and comes back
// unchanged; UTF-8 to LATIN1 agrees with a decoder by code point ranges, so
// no overlong form, surrogate or cut sequence turns into a character; and the
// strict UTF-8 test agrees with that decoder.
#include <cstdint>
#include <string>

#include "Reference.h"
#include "base/Text.h"
#include "db/client/Latin1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::string utf8 = db::Latin1ToUtf8(bytes);
    FUZZ_CHECK(base::IsValidUtf8(utf8));
    FUZZ_CHECK(utf8 == ref::Latin1ToUtf8(bytes));
    FUZZ_CHECK(db::Utf8ToLatin1(utf8) == bytes);

    bool valid = false;
    const std::string expected = ref::Utf8ToLatin1(bytes, &valid);
    const std::string latin1 = db::Utf8ToLatin1(bytes);
    FUZZ_CHECK(latin1 == expected);
    FUZZ_CHECK(base::IsValidUtf8(bytes) == valid);
    FUZZ_CHECK(latin1.size() <= bytes.size());
    return 0;
}
