#pragma once
// Named parameter markers (:Par0, :Par1, ...) replaced by the "?" the server
// understands. A parameter's index is the order in which its name first
// appears, so a name used twice is bound once. In an EXECUTE BLOCK only "?"
// is a marker: its body is PSQL, where ":name" is one of its variables. The
// caller says which a text is: what it looks like does not decide.
#include <string>
#include <vector>

namespace db {

struct TranslatedStatement {
    std::string text;                 // markers replaced by "?"
    std::vector<int> markerParameter; // for each "?" in text, its parameter index
    std::vector<std::string> names;   // parameter names by index (empty for a bare "?")
};

enum class Markers {
    Named,        // :ParN, :name and "?"
    BlockInputs,  // "?" alone: the text of a Block, sent as it stands
};

TranslatedStatement TranslateParameters(const std::string& text, Markers markers = Markers::Named);

}  // namespace db
