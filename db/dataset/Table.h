#pragma once
// A table dataset: every row of the table named at run time.
#include <string>

#include "db/dataset/Dataset.h"

namespace db {

class Table : public Dataset {
public:
    explicit Table(Connection& connection);
    ~Table() override;

    void SetTableName(const std::string& name);  // closes the dataset first
    // For a table the run only adds to, and searches for what it added: it
    // opens with the table's columns and none of its rows, so a table that
    // grows with the seller's history costs nothing to open. Until the table
    // is renamed.
    void HoldNoRows();

protected:
    const std::string& SelectText() const override;

private:
    std::string tableName_;
    std::string select_;
};

}  // namespace db
