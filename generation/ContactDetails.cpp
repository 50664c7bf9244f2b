#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "data/ModuloDados.h"
#include "generation/KeyedReads.h"
#include "generation/Phases.h"
#include "generation/SummedSalesList.h"
#include "generation/RowTally.h"
#include "generation/RunProgress.h"
#include "generation/Messages.h"

namespace generation {

void OpenContactLookup(TMD& md) {
    md.Query1.SetStatement({"SELECT CodCliente,Contato,Observacoes,FormaPagto FROM CadClientesDetBrantova"});
    md.Query1.Open();
}

namespace {

constexpr const char* ContactColumns[] = {"Contato", "Observacoes", "FormaPagto"};

// The located row of the lookup when it would bring its texts over: a
// customer whose three texts are all empty keeps what an earlier run wrote.
bool ContactToCopy(TMD& md, std::int32_t customer) {
    db::Query& lookup = md.Query1;
    if (!lookup.Locate("CodCliente", {customer})) return false;
    return !(lookup.FieldByName("Contato").AsString().empty() && lookup.FieldByName("Observacoes").AsString().empty() &&
             lookup.FieldByName("FormaPagto").AsString().empty());
}

// One non-empty text brings all three over, empty ones included; an edit
// that changes nothing is not written.
void CopyContactOfRow(TMD& md, db::Query& list) {
    if (!ContactToCopy(md, list.FieldByName("NumeroCli").AsInteger())) return;
    db::Query& lookup = md.Query1;
    list.Edit();
    for (const char* column : ContactColumns) list.FieldByName(column).SetAsString(lookup.FieldByName(column).AsString());
    PostRow(list, "ListaLancamentos");
}

void CopyContactsRowByRow(TMD& md, const std::string& seller, RunProgress& progress) {
    OpenSalesList(md, seller);
    progress.BeginWalk(md.Query2_TMP.RecordCount());
    while (!md.Query2_TMP.Eof()) {
        progress.Pass();
        CopyContactOfRow(md, md.Query2_TMP);
        md.Query2_TMP.Next();
    }
    progress.EndWalk();
}

// Through a server the list is read summed up (see SummedSalesList.h):
// only rows that the lookup may change are read whole, and walked as the
// whole list would be, in its order.

// Whether a row of the group, of customer, might change: its texts as read
// against the lookup's. A NULL is always written over; where the two texts
// differ only as the column stores them (trailing blanks of fixed-length
// text), the row is read whole and the edit itself finds nothing changed.
bool GroupMayChange(TMD& md, db::Query& groups, std::int32_t customer) {
    if (!ContactToCopy(md, customer)) return false;
    if (groups.FieldByName("SAME").AsInteger() != 1) return true;
    for (const char* column : ContactColumns) {
        const db::Field& stored = groups.FieldByName(column);
        if (stored.IsNull() || stored.AsString() != md.Query1.FieldByName(column).AsString()) return true;
    }
    return false;
}

// The sale numbers of the rows that may change, as ranges of the list's
// order that hold no other row; empty when such a row has no sale number,
// which no range finds (the list is then read whole).
struct RowsToRead {
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    std::vector<bool> mayChange;  // per row of the list, in its order
    bool readable = true;
};

RowsToRead RowsThatMayChange(TMD& md, const std::vector<SummedRow>& summed) {
    db::Query& groups = md.Query1_TMP;
    // By customer (a NULL one as 0, as the walk reads it) and number.
    std::unordered_map<std::int64_t, std::unordered_map<std::int64_t, bool>> mayChange;
    for (groups.First(); !groups.Eof(); groups.Next()) {
        const std::int32_t customer = groups.FieldByName("NumeroCli").AsInteger();
        bool& changes = mayChange[customer][groups.FieldByName("CONTACTS").AsLargeInt()];
        // A NULL customer and customer 0 are two groups of one number.
        changes = changes || GroupMayChange(md, groups, customer);
    }
    groups.Close();
    RowsToRead rows;
    bool inRange = false;
    for (const SummedRow& row : summed) {
        bool changes = true;  // a row no group sums up is read whole
        if (const auto customer = mayChange.find(row.row.customer); customer != mayChange.end())
            if (const auto found = customer->second.find(row.contacts); found != customer->second.end())
                changes = found->second;
        rows.mayChange.push_back(changes);
        if (!changes) {
            inRange = false;
            continue;
        }
        if (row.row.saleIsNull) {
            rows.readable = false;
            continue;
        }
        if (inRange)
            rows.ranges.back().second = row.row.sale;
        else
            rows.ranges.emplace_back(row.row.sale, row.row.sale);
        inRange = true;
    }
    return rows;
}

// The rows of up to RangesPerRead ranges, whole, in the list's order.
constexpr std::size_t RangesPerRead = 32;

void OpenRowsToChange(TMD& md, const std::string& seller, const RowsToRead& rows, std::size_t first) {
    std::string where = "WHERE ";
    for (std::size_t r = 0; r < RangesPerRead; ++r) {
        const int low = static_cast<int>(2 * r);
        where += (r ? " OR " : "") + std::string("numerovenda BETWEEN :Par") + std::to_string(low) + " AND :Par" +
                 std::to_string(low + 1);
    }
    db::Query& whole = md.Query1_TMP;
    whole.SetStatement({"SELECT * FROM ListaLancamentos" + seller, where, "order by numerovenda"});
    for (std::size_t r = 0; r < RangesPerRead; ++r) {
        const int low = static_cast<int>(2 * r);
        if (first + r < rows.ranges.size()) {
            whole.ParamAsInteger(low, rows.ranges[first + r].first);
            whole.ParamAsInteger(low + 1, rows.ranges[first + r].second);
        } else {
            // A range that holds nothing keeps the statement's one text.
            whole.ParamAsInteger(low, 1);
            whole.ParamAsInteger(low + 1, 0);
        }
    }
    whole.Open();
}

void CopyContactsOfGroups(TMD& md, const std::string& seller, const std::vector<SummedRow>& summed,
                          const RowsToRead& rows, RunProgress& progress) {
    db::Query& whole = md.Query1_TMP;
    std::size_t nextRange = 0;
    bool open = false;
    progress.BeginWalk(static_cast<int>(summed.size()));
    for (std::size_t row = 0; row < summed.size(); ++row) {
        progress.Pass();
        if (rows.mayChange[row]) {
            const std::int64_t sale = summed[row].row.sale;
            // The whole rows up to this one's sale, in the list's order:
            // those of its range before it and its own.
            for (;;) {
                if ((!open || whole.Eof()) && nextRange < rows.ranges.size() &&
                    (!open || rows.ranges[nextRange].first <= sale)) {
                    OpenRowsToChange(md, seller, rows, nextRange);
                    nextRange += RangesPerRead;
                    open = true;
                }
                if (!open || whole.Eof() || whole.FieldByName("NumeroVenda").AsInteger() > sale) break;
                CopyContactOfRow(md, whole);
                whole.Next();
            }
        }
    }
    progress.EndWalk();
    whole.Close();
    db::Query& list = md.Query2_TMP;
    while (!list.Eof()) list.Next();
}

}  // namespace

void CopyContactDetails(TMD& md, const std::string& seller, RunProgress& progress, SalesList& list) {
    // Embedded, reading the list costs no round trip: it is read whole.
    std::vector<SummedRow> summed;
    if (ReadsManyKeysAtOnce(md) && OpenSalesSummary(md, seller, summed)) {
        const RowsToRead rows = RowsThatMayChange(md, summed);
        if (rows.readable) {
            CopyContactsOfGroups(md, seller, summed, rows, progress);
            md.Query1.Close();
            std::vector<ListedRow> listed;
            std::vector<std::int64_t> lines;
            for (const SummedRow& row : summed) {
                listed.push_back(row.row);
                lines.push_back(row.lines);
            }
            list.Summed(std::move(listed), std::move(lines));
            return;
        }
    }
    CopyContactsRowByRow(md, seller, progress);
    md.Query1.Close();
    list.Whole(md.Query2_TMP);
}

}  // namespace generation
