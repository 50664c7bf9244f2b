#pragma once
// Parameter values of a statement by index, in the type the caller bound.
#include <algorithm>
#include <string>
#include <vector>

#include "base/Error.h"
#include "db/client/Columns.h"

namespace db {

class ParameterList {
public:
    void Set(int index, InParam value)
    {
        if (index < 0) throw base::Error("O índice de parâmetro " + std::to_string(index) + " está fora do intervalo");
        const auto i = static_cast<std::size_t>(index);
        if (i >= values_.size()) {
            values_.resize(i + 1);
            bound_.resize(i + 1, false);
        }
        values_[i] = std::move(value);
        bound_[i] = true;
    }
    void Clear()
    {
        values_.clear();
        bound_.clear();
    }

    // One value per marker of a statement, in the markers' order. Every
    // parameter the statement names must have been bound, and nothing
    // beyond them: a forgotten bind would otherwise travel as NULL and
    // quietly match no row, and a value bound for a marker the statement
    // lacks points at a statement that is not the one the caller meant.
    std::vector<InParam> InMarkerOrder(const std::vector<int>& markerParameter) const
    {
        std::size_t count = 0;
        for (int index : markerParameter) count = std::max(count, static_cast<std::size_t>(index) + 1);
        for (std::size_t i = 0; i < count; ++i)
            if (i >= bound_.size() || !bound_[i])
                throw base::Error("O parâmetro " + std::to_string(i) + " do comando não recebeu valor");
        for (std::size_t i = count; i < bound_.size(); ++i)
            if (bound_[i])
                throw base::Error("O parâmetro " + std::to_string(i) + " recebeu valor, mas o comando tem " +
                                  std::to_string(count) + (count == 1 ? " parâmetro" : " parâmetros"));
        std::vector<InParam> out;
        out.reserve(markerParameter.size());
        for (int index : markerParameter) out.push_back(values_[static_cast<std::size_t>(index)]);
        return out;
    }

private:
    std::vector<InParam> values_;
    std::vector<bool> bound_;
};

}  // namespace db
