#pragma once
// Names for the cases of a parameterised test that say what each one tries,
// so that CTest and CI's log name a failing case by its input instead of by
// the bytes of its parameter. GoogleTest takes letters, digits and "_" only:
// every other character is spelled out.
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace testnames {

inline std::string Spelled(std::string_view text) {
    if (text.empty()) return "Empty";
    std::string name;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
            continue;
        }
        switch (c) {
            case ' ': name += "Blank"; break;
            case '|': name += "Bar"; break;
            case '/': name += "Slash"; break;
            case '\r': name += "CR"; break;
            case '\n': name += "LF"; break;
            case '+': name += "Plus"; break;
            case '-': name += "Minus"; break;
            case '$': name += "Dollar"; break;
            case '.': name += "Dot"; break;
            case ':': name += "Colon"; break;
            case ';': name += "Semicolon"; break;
            case '_': name += "_"; break;
            default: name += "X"; break;
        }
    }
    return name;
}

// A case's description as a name: letters and digits kept, anything else
// "_" (for descriptions that differ in their words, not their punctuation).
inline std::string Underscored(std::string_view text) {
    std::string name;
    for (const char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// The case's text spelled out, then its index: two inputs that spell the
// same stay apart.
inline std::string CaseName(std::string_view text, std::size_t index) {
    return Spelled(text) + "_" + std::to_string(index);
}

}  // namespace testnames
