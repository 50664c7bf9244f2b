#pragma once
// The program's one locale decision, made at start-up before any library
// reads it.
namespace base {

// Character classification in UTF-8 (Firebird converts file names through
// LC_CTYPE, and our text is UTF-8); everything else stays "C", so no
// conversion of numbers or dates ever follows the machine's regional
// settings.
void SetProgramLocale();

}  // namespace base
