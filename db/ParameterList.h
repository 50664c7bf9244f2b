#pragma once
// Parameter values of a statement by index, in the type the caller bound.
#include <map>

#include "db/Execution.h"

namespace db {

class ParameterList {
public:
    void Set(int index, InParam value) { values_[index] = std::move(value); }
    // Unbound parameters travel as NULL.
    InParam At(int index) const
    {
        auto it = values_.find(index);
        return it == values_.end() ? InParam{} : it->second;
    }
    void Clear() { values_.clear(); }

private:
    std::map<int, InParam> values_;
};

}  // namespace db
