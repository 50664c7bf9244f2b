#pragma once
// A dataset's fields: the persistent ones declared before it opens, or one
// per column of the open result, each bound to its column when the dataset
// opens, and found by name without regard to case.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/client/Columns.h"
#include "db/dataset/Field.h"

namespace db {

class DatasetFields {
public:
    explicit DatasetFields(FieldOwner& owner) : owner_(owner) {}

    // Whether they are bound to an open result.
    bool Bound() const { return !fields_.empty(); }
    // Binds the declared fields to their columns, checking each column's
    // kind, or makes one field per column when none was declared.
    void Bind(const std::vector<ColumnInfo>& columns);
    // A field by name: among the bound ones when bound is asked, else among
    // the declared ones; null when there is none.
    Field* Find(const std::string& name, bool bound) const;
    Field& Declare(const std::string& name, FieldKind kind, int size);

    // Per column, whether a declared field makes it read-only.
    std::vector<bool> ReadOnlyColumns(std::size_t columnCount) const;
    // The column of the declared key field; -1 when there is none.
    int KeyColumn() const;

private:
    // Field names compare without regard to ASCII case, in constant time.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    FieldOwner& owner_;
    std::vector<std::unique_ptr<Field>> declared_;
    std::vector<std::unique_ptr<Field>> dynamic_;
    std::unordered_map<std::string, Field*, NameHash, NameEqual> fields_;  // what a bound Find sees
    // The names as callers spell them, found before: a run asks for the same
    // few fields row after row, and an exact match costs far less than one
    // that ignores case.
    mutable std::unordered_map<std::string, Field*> spelled_;
};

}  // namespace db
