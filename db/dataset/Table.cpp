/*
 * Holds the SELECT text for one table, rebuilt whenever the name is set or HoldNoRows asks for no
 * rows; both close the dataset first, and opening without a name raises an error.
 */
#include "db/dataset/Table.h"

#include "base/Error.h"

namespace db {

Table::Table(Connection& connection) : Dataset(connection) {}

Table::~Table() { Close(); }

void Table::SetTableName(const std::string& name)
{
    Close();
    KeepOnly("");
    tableName_ = name;
    select_ = "SELECT * FROM " + tableName_;
}

void Table::HoldNoRows()
{
    Close();
    if (tableName_.empty()) throw base::Error("Nenhum nome de tabela foi definido");
    select_ = "SELECT FIRST 0 * FROM " + tableName_;
}

const std::string& Table::SelectText() const
{
    if (tableName_.empty()) throw base::Error("Nenhum nome de tabela foi definido");
    return select_;
}

}  // namespace db
