#include <cctype>
#include <charconv>
#include <map>
#include <string_view>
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

// The summed-up list, one entry per row of the list in its order (rows of
// one sale in the order of their place in the table). A customer's rows
// mostly hold the texts of its row before, and a sale the lines of the sale
// before: the contacts' number is left out where it is the customer's row
// before's, and the lines where they are the row before's. The entries go
// many to a returned row, "sale,customer,contacts,lines;" with a NULL or a
// number left out empty: a row a round trip fetches carries hundreds of
// them, where a row each would take a round trip per thousand.
constexpr std::size_t PartRoom = 8000;

std::string SalesSummary(const std::string& seller) {
    const std::string table = "ListaLancamentos" + seller;
    const std::string select =
        "SELECT NumeroVenda, NumeroCli, "
        "IIF(CONTACTS = LAG(CONTACTS) OVER (PARTITION BY NumeroCli ORDER BY NumeroVenda, ROWKEY), NULL, CONTACTS), "
        "IIF(LINES = LAG(LINES) OVER (ORDER BY NumeroVenda, ROWKEY), NULL, LINES) FROM "
        "(SELECT S.NumeroVenda, S.NumeroCli, S.RDB$DB_KEY AS ROWKEY, " + std::string(ContactsNumber) +
        " AS CONTACTS, " + ListedLinesOf(seller) + " AS LINES FROM " + table + " S) "
        "ORDER BY NumeroVenda, ROWKEY";
    const std::string room = std::to_string(PartRoom);
    return "EXECUTE BLOCK RETURNS (PART VARCHAR(" + room + "))\nAS\n"
           "DECLARE SALE TYPE OF COLUMN " + table + ".NumeroVenda;\n"
           "DECLARE CUSTOMER TYPE OF COLUMN " + table + ".NumeroCli;\n"
           "DECLARE CONTACTS BIGINT;\nDECLARE LINES BIGINT;\nDECLARE ENTRY VARCHAR(100);\n"
           "BEGIN\nPART = '';\n"
           "FOR " + select + " INTO :SALE, :CUSTOMER, :CONTACTS, :LINES DO\nBEGIN\n"
           "ENTRY = COALESCE(CAST(SALE AS VARCHAR(24)), '') || ',' || COALESCE(CAST(CUSTOMER AS VARCHAR(24)), '') || ',' || "
           "COALESCE(CAST(CONTACTS AS VARCHAR(24)), '') || ',' || COALESCE(CAST(LINES AS VARCHAR(24)), '') || ';';\n"
           "IF (CHAR_LENGTH(PART) + CHAR_LENGTH(ENTRY) > " + room + ") THEN BEGIN SUSPEND; PART = ''; END\n"
           "PART = PART || ENTRY;\nEND\n"
           "IF (CHAR_LENGTH(PART) > 0) THEN SUSPEND;\nEND";
}

// One row of the list as the summary gives it, its numbers left out
// filled in from the rows before.
struct SummedRow {
    ListedRow row;
    bool customerIsNull = false;
    std::int64_t contacts = 0;
};

// A whole number of an entry, or nothing (an empty field); false when the
// field is no whole number.
bool NumberField(std::string_view field, bool& isNull, std::int64_t& value) {
    isNull = field.empty();
    if (isNull) return true;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size();
}

// The rows of the summary on Query2_TMP, in the list's order; false when an
// entry cannot be read (the list is then read whole).
bool ReadSummedRows(db::Query& summary, std::vector<SummedRow>& rows) {
    std::map<std::pair<bool, std::int64_t>, std::int64_t> contactsBefore;  // by customer, a NULL one apart
    std::int64_t linesBefore = 0;
    for (summary.First(); !summary.Eof(); summary.Next()) {
        const std::string part = summary.FieldByName("PART").AsString();
        std::string_view rest = part;
        while (!rest.empty()) {
            const std::size_t end = rest.find(';');
            if (end == std::string_view::npos) return false;
            std::string_view entry = rest.substr(0, end);
            rest.remove_prefix(end + 1);
            bool isNull[4];
            std::int64_t value[4] = {0, 0, 0, 0};
            for (int f = 0; f < 4; ++f) {
                const std::size_t comma = f < 3 ? entry.find(',') : entry.size();
                if (comma == std::string_view::npos || !NumberField(entry.substr(0, comma), isNull[f], value[f]))
                    return false;
                entry.remove_prefix(f < 3 ? comma + 1 : entry.size());
            }
            SummedRow row;
            row.row.saleIsNull = isNull[0];
            row.row.sale = static_cast<std::int32_t>(value[0]);
            row.customerIsNull = isNull[1];
            row.row.customer = static_cast<std::int32_t>(value[1]);
            std::int64_t& contacts = contactsBefore[{isNull[1], value[1]}];
            if (!isNull[2]) contacts = value[2];
            row.contacts = contacts;
            if (!isNull[3]) linesBefore = value[3];
            row.row.lines = linesBefore;
            rows.push_back(row);
        }
    }
    summary.First();
    return true;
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

bool OpenSalesSummary(TMD& md, const std::string& seller, std::vector<SummedRow>& rows) {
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
    if (ReadSummedRows(list, rows)) return true;
    rows.clear();
    list.Close();
    groups.Close();
    return false;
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
    list = SalesList{};
    // Embedded, reading the list costs no round trip: it is read whole.
    std::vector<SummedRow> summed;
    if (ReadsManyKeysAtOnce(md) && OpenSalesSummary(md, seller, summed)) {
        const RowsToRead rows = RowsThatMayChange(md, summed);
        if (rows.readable) {
            CopyContactsOfGroups(md, seller, summed, rows, progress);
            md.Query1.Close();
            list.summarised = true;
            for (const SummedRow& row : summed) list.rows.push_back(row.row);
            return;
        }
    }
    CopyContactsRowByRow(md, seller, progress);
    md.Query1.Close();
    // The walks after this one take the rows as this walk read them.
    db::Query& whole = md.Query2_TMP;
    for (whole.First(); !whole.Eof(); whole.Next()) {
        const db::Field& sale = whole.FieldByName("NumeroVenda");
        list.rows.push_back({sale.AsInteger(), whole.FieldByName("NumeroCli").AsInteger(), sale.IsNull(), -1});
    }
}

}  // namespace generation
