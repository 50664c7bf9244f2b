/*
 * Ties named fields to the columns of an open result and looks them up by name. Bind either
 * matches each declared field to a column or makes a field per column, then files raw pointers in
 * the map that a bound Find reads. The two field lists own the objects, so Bind and Declare empty
 * the maps before anything else can use them. After Declare, a bound Find sees nothing until Bind
 * runs again.
 */
#include "db/dataset/DatasetFields.h"

#include "base/Error.h"
#include "base/Text.h"

namespace db {

std::size_t DatasetFields::NameHash::operator()(std::string_view name) const
{
    // Case is folded because NameEqual ignores it: names that compare equal must hash alike, or a
    // search for "id" could miss "ID".
    std::size_t h = 1469598103934665603u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(base::AsciiUpper(c))) * 1099511628211u;
    return h;
}

bool DatasetFields::NameEqual::operator()(std::string_view a, std::string_view b) const
{
    return base::SameText(a, b);
}

void DatasetFields::Bind(const std::vector<ColumnInfo>& columns)
{
    // Emptied first, since both maps point at fields that the rebuild below may destroy.
    fields_.clear();
    spelled_.clear();
    if (!declared_.empty()) {
        for (auto& f : declared_) {
            f->column_ = -1;
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (base::SameText(columns[i].name, f->FieldName())) {
                    f->column_ = static_cast<int>(i);
                    break;
                }
            if (f->column_ < 0) throw base::Error("Campo '" + f->FieldName() + "' não encontrado");
            const ColumnInfo& column = columns[static_cast<std::size_t>(f->column_)];
            f->CheckColumn(column.type, column.size);
            fields_.emplace(f->FieldName(), f.get());
        }
        return;
    }
    dynamic_.clear();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        auto f = std::make_unique<Field>(owner_, columns[i].name);
        f->column_ = static_cast<int>(i);
        fields_.emplace(columns[i].name, f.get());  // the first of two equal names wins
        dynamic_.push_back(std::move(f));
    }
}

Field* DatasetFields::Find(const std::string& name, bool bound) const
{
    if (bound) {
        if (auto it = spelled_.find(name); it != spelled_.end()) return it->second;
        if (auto it = fields_.find(std::string_view(name)); it != fields_.end()) {
            // Kept under the caller's own spelling; a miss is not remembered.
            spelled_.emplace(name, it->second);
            return it->second;
        }
        return nullptr;
    }
    for (const auto& f : declared_)
        if (base::SameText(f->FieldName(), name)) return f.get();
    return nullptr;
}

Field& DatasetFields::Declare(const std::string& name, FieldKind kind, int size)
{
    auto f = std::make_unique<Field>(owner_, name);
    f->Kind = kind;
    f->Size = size;
    declared_.push_back(std::move(f));
    fields_.clear();  // bound again at the next open
    spelled_.clear();
    return *declared_.back();
}

std::vector<bool> DatasetFields::ReadOnlyColumns(std::size_t columnCount) const
{
    std::vector<bool> readOnly(columnCount, false);
    for (const auto& f : declared_)
        if (f->ReadOnly && f->column_ >= 0) readOnly[static_cast<std::size_t>(f->column_)] = true;
    return readOnly;
}

int DatasetFields::KeyColumn() const
{
    // The first key field wins. Before the first Bind its column is still -1, the same answer as
    // no key at all.
    for (const auto& f : declared_)
        if (f->Key) return f->column_;
    return -1;
}

}  // namespace db
