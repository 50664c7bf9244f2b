/*
 * Gives one view of the listed sales, backed either by a borrowed query or by rows already in
 * memory; whole_ being null selects the rows.
 */
#include "data/ModuloDados.h"
#include "generation/Phases.h"

namespace generation {

void SalesList::Whole(db::Query& list) {
    // Only the address is kept, so the query must outlive its use here.
    whole_ = &list;
    rows_.clear();
    lines_.clear();
    summarised_ = false;
}

void SalesList::Summed(std::vector<ListedRow> rows, std::vector<std::int64_t> lines) {
    whole_ = nullptr;
    rows_ = std::move(rows);
    lines_ = std::move(lines);
    summarised_ = true;
}

std::size_t SalesList::Count() const {
    return whole_ ? static_cast<std::size_t>(whole_->RecordCount()) : rows_.size();
}

void SalesList::Each(const std::function<void(const ListedRow&)>& row) const {
    if (!whole_) {
        for (const ListedRow& r : rows_) row(r);
        return;
    }
    // Read as each walk reaches the row, as the walks always read them.
    db::Query& list = *whole_;
    // This moves the query's own cursor and leaves it at the end, so a callback that walks the
    // same list again ends this walk early.
    for (list.First(); !list.Eof(); list.Next()) {
        const db::Field& sale = list.FieldByName("NumeroVenda");
        row({sale.AsInteger(), list.FieldByName("NumeroCli").AsInteger(), sale.IsNull()});
    }
}

}  // namespace generation
