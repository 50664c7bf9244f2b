#pragma once
// An EXECUTE BLOCK, put together from its parts: the one way db/ and the
// layers above build one. Its inputs are its only parameter markers, bound
// in the order they were added; its body is PSQL, where ":NAME" is one of
// its own names, so a block is prepared as it stands and never passes
// through the :ParN translation (see SqlParameters).
#include <string>
#include <string_view>

namespace db {

class Block {
public:
    // An input parameter, "name type = ?".
    Block& Input(std::string_view name, std::string_view type);
    // A column it returns.
    Block& Output(std::string_view name, std::string_view type);
    // A variable of its own, "DECLARE name type;".
    Block& Variable(std::string_view name, std::string_view type);
    // PSQL added to its body as given; each piece ends its own lines.
    Block& Body(std::string_view psql);

    std::string Text() const;

private:
    std::string in_, out_, declare_, body_;
};

}  // namespace db
