#include <cctype>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "data/ModuloDados.h"
#include "generation/KeyedReads.h"
#include "generation/Phases.h"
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

// The seller's list holds every earlier sale until its date is purged, and
// its rows hold long texts: read whole at every run, it is what a list waits
// for over a thin link. Instead it is read as each row's sale, customer and
// a number summing up its three contact texts (with the line numbers
// ListaItens holds of the sale, for the item walk), and the texts once for
// each customer and number. Only rows that the lookup may change are read
// whole, and walked as the whole list would be, in its order.
constexpr const char* ContactsNumber =
    "HASH(COALESCE(Contato, '') || ASCII_CHAR(1) || COALESCE(Observacoes, '') || ASCII_CHAR(1) || "
    "COALESCE(FormaPagto, ''))";

// A sale's lines as one number, bit n for line n: exact for lines 0 to
// 62, -1 when the sale has a line beyond them, 0 for a sale without one.
std::string ListedLinesOf(const std::string& seller) {
    return "COALESCE((SELECT IIF(COUNT(IIF(I.NumeroLanc BETWEEN 0 AND 62, NULL, 1)) > 0, -1, "
           "SUM(DISTINCT IIF(I.NumeroLanc BETWEEN 0 AND 62, BIN_SHL(CAST(1 AS BIGINT), I.NumeroLanc), 0))) "
           "FROM ListaItens" + seller + " I WHERE I.NumeroVenda = S.NumeroVenda AND I.NumeroLanc IS NOT NULL), 0)";
}

// The summed-up list, one row per row of the list in its order (rows of one
// sale in the order of their place in the table). A customer's rows mostly
// hold the texts of its row before, and a sale the lines of the sale
// before: CONTACTS is left NULL where it is the customer's row before's, and
// LINES where it is the row before's, so that most rows carry their sale and
// customer alone.
std::string SalesSummary(const std::string& seller) {
    return "SELECT NumeroVenda, NumeroCli, "
           "IIF(CONTACTS = LAG(CONTACTS) OVER (PARTITION BY NumeroCli ORDER BY NumeroVenda, ROWKEY), NULL, CONTACTS) "
           "AS CONTACTS, IIF(LINES = LAG(LINES) OVER (ORDER BY NumeroVenda, ROWKEY), NULL, LINES) AS LINES FROM "
           "(SELECT S.NumeroVenda, S.NumeroCli, S.RDB$DB_KEY AS ROWKEY, " + std::string(ContactsNumber) +
           " AS CONTACTS, " + ListedLinesOf(seller) + " AS LINES FROM ListaLancamentos" + seller + " S) "
           "order by NumeroVenda, ROWKEY";
}

// The texts a customer's rows with one number hold, and whether they are
// the same byte for byte in every row (SAME 1): a NULL in some rows only, a
// text that differs (the numbers of two texts may be equal), or columns
// that do not compare byte for byte make them differ.
std::string ContactGroups(const std::string& seller) {
    std::string same = "C.OTHERS = 0";
    for (const char* column : ContactColumns) {
        const std::string c = column;
        same += " AND (COUNT(" + c + ") = 0 OR (COUNT(" + c + ") = COUNT(*) AND MIN(" + c + ") = MAX(" + c +
                ") AND MIN(OCTET_LENGTH(" + c + ")) = MAX(OCTET_LENGTH(" + c + "))))";
    }
    std::string upper;
    for (char ch : "LISTALANCAMENTOS" + seller) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return "SELECT NumeroCli, CONTACTS, MIN(Contato) AS Contato, MIN(Observacoes) AS Observacoes, "
           "MIN(FormaPagto) AS FormaPagto, IIF(" + same + ", 1, 0) AS SAME FROM "
           "(SELECT NumeroCli, Contato, Observacoes, FormaPagto, " + ContactsNumber + " AS CONTACTS FROM ListaLancamentos" + seller +
           ") CROSS JOIN (SELECT COUNT(*) AS OTHERS FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
           "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = '" + upper + "' AND "
           "RF.RDB$FIELD_NAME IN ('CONTATO', 'OBSERVACOES', 'FORMAPAGTO') AND "
           "COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) <> 0) C "
           "GROUP BY NumeroCli, CONTACTS, C.OTHERS";
}

bool OpenSalesSummary(TMD& md, const std::string& seller) {
    db::Query& list = md.Query2_TMP;
    list.SetStatement({SalesSummary(seller)});
    db::Query& groups = md.Query1_TMP;
    groups.SetStatement({ContactGroups(seller)});
    try {
        list.Open();
        groups.Open();
    } catch (const base::Error&) {
        // A list this program did not make is read whole, as it always was.
        if (list.GetConnection().Faults().Tripped()) throw;
        list.Close();
        groups.Close();
        return false;
    }
    return true;
}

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

RowsToRead RowsThatMayChange(TMD& md) {
    db::Query& list = md.Query2_TMP;
    db::Query& groups = md.Query1_TMP;
    // By customer (a NULL one as 0, as the walk reads it) and number.
    std::unordered_map<std::int64_t, std::unordered_map<std::int64_t, bool>> mayChange;
    for (groups.First(); !groups.Eof(); groups.Next()) {
        const std::int32_t customer = groups.FieldByName("NumeroCli").AsInteger();
        bool& changes = mayChange[customer][groups.FieldByName("CONTACTS").AsLargeInt()];
        // A NULL customer and customer 0 are two groups of one number.
        changes = changes || GroupMayChange(md, groups, customer);
    }
    RowsToRead rows;
    bool inRange = false;
    // The number of each customer's row before, a NULL customer apart.
    std::map<std::pair<bool, std::int32_t>, std::int64_t> contactsBefore;
    for (list.First(); !list.Eof(); list.Next()) {
        const db::Field& customerField = list.FieldByName("NumeroCli");
        const std::int32_t customerNumber = customerField.AsInteger();
        const db::Field& contactsField = list.FieldByName("CONTACTS");
        std::int64_t& contacts = contactsBefore[{customerField.IsNull(), customerNumber}];
        if (!contactsField.IsNull()) contacts = contactsField.AsLargeInt();
        bool changes = true;  // a row no group sums up is read whole
        if (const auto customer = mayChange.find(customerNumber); customer != mayChange.end())
            if (const auto found = customer->second.find(contacts); found != customer->second.end())
                changes = found->second;
        rows.mayChange.push_back(changes);
        if (!changes) {
            inRange = false;
            continue;
        }
        const db::Field& sale = list.FieldByName("NumeroVenda");
        if (sale.IsNull()) {
            rows.readable = false;
            continue;
        }
        const std::int64_t number = sale.AsInteger();
        if (inRange)
            rows.ranges.back().second = number;
        else
            rows.ranges.emplace_back(number, number);
        inRange = true;
    }
    list.First();
    groups.Close();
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

void CopyContactsOfGroups(TMD& md, const std::string& seller, const RowsToRead& rows, RunProgress& progress) {
    db::Query& list = md.Query2_TMP;
    db::Query& whole = md.Query1_TMP;
    std::size_t nextRange = 0;
    bool open = false;
    progress.BeginWalk(list.RecordCount());
    for (std::size_t row = 0; !list.Eof(); ++row) {
        progress.Pass();
        if (rows.mayChange[row]) {
            const std::int64_t sale = list.FieldByName("NumeroVenda").AsInteger();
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
        list.Next();
    }
    progress.EndWalk();
    whole.Close();
}

}  // namespace

bool CopyContactDetails(TMD& md, const std::string& seller, RunProgress& progress) {
    // Embedded, reading the list costs no round trip: it is read whole.
    const bool summarised = ReadsManyKeysAtOnce(md) && OpenSalesSummary(md, seller);
    RowsToRead rows;
    if (summarised) rows = RowsThatMayChange(md);
    if (summarised && rows.readable) {
        CopyContactsOfGroups(md, seller, rows, progress);
    } else {
        CopyContactsRowByRow(md, seller, progress);
    }
    md.Query1.Close();
    return summarised && rows.readable;
}

}  // namespace generation
