/*
 * Scans a statement once from left to right, copying quoted text and comments unchanged and
 * writing "?" for each marker found elsewhere. Each marker also records a parameter index, so
 * values bound by index can later be laid out in marker order.
 */
#include "db/sql/SqlParameters.h"

#include "base/Text.h"

namespace db {

namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '$'; }

}  // namespace

TranslatedStatement TranslateParameters(const std::string& text, Markers markers)
{
    TranslatedStatement out;
    const bool block = markers == Markers::BlockInputs;
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto copyUntil = [&](std::size_t end) {
        out.text.append(text, i, end - i);
        i = end;
    };
    while (i < n) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            // A literal or quoted name runs to its closing quote; a doubled
            // quote inside stands for itself.
            std::size_t j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    // In 'it''s' the pair is skipped as one, so the literal ends at the last
                    // quote.
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            copyUntil(j > n ? n : j);
        } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            const std::size_t eol = text.find('\n', i);
            copyUntil(eol == std::string::npos ? n : eol);
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            copyUntil(end == std::string::npos ? n : end + 2);
        } else if (c == ':' && !block && i + 1 < n && IsNameStart(text[i + 1])) {
            std::size_t j = i + 1;
            while (j < n && IsNameChar(text[j])) ++j;
            // Upper case makes :x and :X one parameter: "a = :x AND b = :X AND c = ?" gives the
            // names X and an empty one, and the indexes 0, 0, 1.
            const std::string name = base::AsciiUpper(text.substr(i + 1, j - i - 1));
            int index = -1;
            for (std::size_t k = 0; k < out.names.size(); ++k)
                if (out.names[k] == name) index = static_cast<int>(k);
            if (index < 0) {
                index = static_cast<int>(out.names.size());
                out.names.push_back(name);
            }
            out.markerParameter.push_back(index);
            out.text += '?';
            i = j;
        } else if (c == '?') {
            // Every bare "?" is a parameter of its own; its empty name cannot match a named
            // marker, which has at least one character.
            out.markerParameter.push_back(static_cast<int>(out.names.size()));
            out.names.emplace_back();
            out.text += '?';
            ++i;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}

}  // namespace db
