#include "db/sql/Block.h"

namespace db {

namespace {

void AddTo(std::string& list, std::string_view name, std::string_view type)
{
    if (!list.empty()) list += ", ";
    list.append(name).append(" ").append(type);
}

}  // namespace

Block& Block::Input(std::string_view name, std::string_view type)
{
    AddTo(in_, name, type);
    in_ += " = ?";
    return *this;
}

Block& Block::Output(std::string_view name, std::string_view type)
{
    AddTo(out_, name, type);
    return *this;
}

Block& Block::Variable(std::string_view name, std::string_view type)
{
    declare_.append("DECLARE ").append(name).append(" ").append(type).append(";\n");
    return *this;
}

Block& Block::Body(std::string_view psql)
{
    body_ += psql;
    return *this;
}

std::string Block::Text() const
{
    std::string text = "EXECUTE BLOCK";
    if (!in_.empty()) text += " (" + in_ + ")";
    text += '\n';
    if (!out_.empty()) text += "RETURNS (" + out_ + ")\n";
    text += "AS\n" + declare_ + "BEGIN\n" + body_;
    if (!body_.empty() && body_.back() != '\n') text += '\n';
    return text + "END";
}

}  // namespace db
