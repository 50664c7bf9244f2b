#pragma once
// Parameter values of a statement by index, in the type the caller bound.
#include <string>
#include <vector>

#include "base/Error.h"
#include "db/Message.h"

namespace db {

class ParameterList {
public:
    void Set(int index, InParam value)
    {
        if (index < 0) throw base::Error("Parameter index " + std::to_string(index) + " out of range");
        const auto i = static_cast<std::size_t>(index);
        if (i >= values_.size()) values_.resize(i + 1);
        values_[i] = std::move(value);
    }
    // Unbound parameters travel as NULL.
    const InParam& At(int index) const
    {
        static const InParam Unbound{};
        const auto i = static_cast<std::size_t>(index);
        return index >= 0 && i < values_.size() ? values_[i] : Unbound;
    }
    void Clear() { values_.clear(); }

    // One value per marker of a statement, in the markers' order.
    std::vector<InParam> InMarkerOrder(const std::vector<int>& markerParameter) const
    {
        std::vector<InParam> out;
        out.reserve(markerParameter.size());
        for (int index : markerParameter) out.push_back(At(index));
        return out;
    }

private:
    std::vector<InParam> values_;
};

}  // namespace db
