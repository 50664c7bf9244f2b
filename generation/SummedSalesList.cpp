// The seller's sales list summed up, for a list run through a server.
#include "generation/SummedSalesList.h"

#include <cctype>
#include <charconv>
#include <map>
#include <string_view>
#include <utility>

#include "base/Error.h"
#include "data/ModuloDados.h"
#include "db/sql/Block.h"

namespace generation {

namespace {

constexpr const char* ContactColumns[] = {"Contato", "Observacoes", "FormaPagto"};

// The number of a row's three contact texts: equal texts give equal
// numbers; equal numbers prove nothing, the texts of each are compared.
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

db::Block SalesSummary(const std::string& seller) {
    const std::string table = "ListaLancamentos" + seller;
    const std::string select =
        "SELECT NumeroVenda, NumeroCli, "
        "IIF(CONTACTS = LAG(CONTACTS) OVER (PARTITION BY NumeroCli ORDER BY NumeroVenda, ROWKEY), NULL, CONTACTS), "
        "IIF(LINES = LAG(LINES) OVER (ORDER BY NumeroVenda, ROWKEY), NULL, LINES) FROM "
        "(SELECT S.NumeroVenda, S.NumeroCli, S.RDB$DB_KEY AS ROWKEY, " + std::string(ContactsNumber) +
        " AS CONTACTS, " + ListedLinesOf(seller) + " AS LINES FROM " + table + " S) "
        "ORDER BY NumeroVenda, ROWKEY";
    const std::string room = std::to_string(PartRoom);
    db::Block block;
    block.Output("PART", "VARCHAR(" + room + ")")
        .Variable("SALE", "TYPE OF COLUMN " + table + ".NumeroVenda")
        .Variable("CUSTOMER", "TYPE OF COLUMN " + table + ".NumeroCli")
        .Variable("CONTACTS", "BIGINT")
        .Variable("LINES", "BIGINT")
        .Variable("ENTRY", "VARCHAR(100)");
    return block.Body(
        "PART = '';\n"
        "FOR " + select + " INTO :SALE, :CUSTOMER, :CONTACTS, :LINES DO\nBEGIN\n"
        "ENTRY = COALESCE(CAST(SALE AS VARCHAR(24)), '') || ',' || COALESCE(CAST(CUSTOMER AS VARCHAR(24)), '') || ',' || "
        "COALESCE(CAST(CONTACTS AS VARCHAR(24)), '') || ',' || COALESCE(CAST(LINES AS VARCHAR(24)), '') || ';';\n"
        "IF (CHAR_LENGTH(PART) + CHAR_LENGTH(ENTRY) > " + room + ") THEN BEGIN SUSPEND; PART = ''; END\n"
        "PART = PART || ENTRY;\nEND\n"
        "IF (CHAR_LENGTH(PART) > 0) THEN SUSPEND;\n");
}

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
            row.lines = linesBefore;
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

}  // namespace

bool OpenSalesSummary(TMD& md, const std::string& seller, std::vector<SummedRow>& rows) {
    db::Query& list = md.Query2_TMP;
    list.SetBlock(SalesSummary(seller));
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


}  // namespace generation
