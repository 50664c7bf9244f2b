#include <algorithm>
#include <limits>
#include <unordered_set>

#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "generation/KeyedReads.h"
#include "generation/Phases.h"
#include "generation/RowTally.h"
#include "generation/RunProgress.h"
#include "generation/Messages.h"

namespace generation {

void OpenSalesList(TMD& md, const std::string& seller) {
    md.Query2_TMP.SetStatement({"SELECT * FROM ListaLancamentos" + seller, "order by numerovenda"});
    md.Query2_TMP.Open();
}

void OpenSalesListToAppend(TMD& md, const std::string& seller) {
    md.Query2_TMP.SetStatement({"SELECT FIRST 0 * FROM ListaLancamentos" + seller});
    md.Query2_TMP.Open();
}

void OpenItemList(TMD& md, const std::string& seller) {
    // New items go in through a result of the table's columns and no rows:
    // every item ever listed stays in this table until purged, and the item
    // walk asks only what the earlier sales miss.
    md.Query3_TMP.SetStatement({"SELECT FIRST 0 * FROM ListaItens" + seller});
    md.Query3_TMP.Open();
}

namespace {

bool SaleBelongsToSeller(TMD& md, bool sellerFound, const std::string& sellerName) {
    // Without the seller's row there is no name to match: sales recorded with
    // an empty seller belong to nobody, not to an unknown seller code.
    if (!sellerFound) return false;
    md.Query2.SetStatement({"SELECT NumeroVenda,Vendedor,Contato FROM vendasvendedor",
                            "WHERE",
                            "numerovenda = :Par0 and",
                            "vendedor    = :Par1"});
    md.Query2.ParamAsInteger(0, md.Query1.FieldByName("NumeroVenda").AsInteger());
    md.Query2.ParamAsString(1, sellerName);
    md.Query2.Open();
    return md.Query2.RecordCount() > 0;
}

// The answer of the seller check for each of the day's sales, in the order
// of the sales, read for all of them at once: -1 where it was not read (the
// sale's number cannot be read as a whole number, or the read was given up).
std::vector<signed char> SalesOfTheSeller(TMD& md, const std::string& sellerName) {
    db::Query& sales = md.Query1;
    std::vector<std::int64_t> numbers;
    try {
        for (; !sales.Eof(); sales.Next()) numbers.push_back(sales.FieldByName("NumeroVenda").AsInteger());
    } catch (const base::Error&) {
        // The walk meets the same error at that sale, in its place.
    }
    sales.First();
    std::vector<signed char> belongs(numbers.size(), 0);
    const db::KeyedSelect check{"vendasvendedor", {"NumeroVenda", "Vendedor", "Contato"}, {"numerovenda", "vendedor"},
                                "", true};
    const bool read = ReadListedKeys(
        md.Query2, check, numbers, [&](db::Query& q, int param) { q.ParamAsString(param, sellerName); },
        [&](std::size_t place) {
            if (place < belongs.size()) belongs[place] = 1;
        });
    if (!read) belongs.assign(numbers.size(), -1);
    return belongs;
}

// The sale numbers the seller's list holds among those of the day's sales:
// all the selection asks of a list that holds every earlier date too.
std::unordered_set<std::int32_t> ListedAmongTheDaysSales(TMD& md, const std::string& seller) {
    db::Query& sales = md.Query1;
    std::unordered_set<std::int32_t> listed;
    if (sales.Eof()) return listed;
    std::int32_t low = std::numeric_limits<std::int32_t>::max();
    std::int32_t high = std::numeric_limits<std::int32_t>::min();
    for (; !sales.Eof(); sales.Next()) {
        const std::int32_t sale = sales.FieldByName("NumeroVenda").AsInteger();
        low = std::min(low, sale);
        high = std::max(high, sale);
    }
    sales.First();
    db::Query& keys = md.Query1_TMP;
    keys.SetStatement({"SELECT NumeroVenda FROM ListaLancamentos" + seller, "WHERE", "numerovenda between :Par0 and :Par1"});
    keys.ParamAsInteger(0, low);
    keys.ParamAsInteger(1, high);
    keys.OpenEach([&] {
        const db::Field& sale = keys.FieldByName("NumeroVenda");
        if (!sale.IsNull()) listed.insert(sale.AsInteger());
    });
    return listed;
}

void AppendSale(TMD& md, std::unordered_set<std::int32_t>& listed) {
    db::Query& sale = md.Query1;
    db::Query& list = md.Query2_TMP;
    // Keyed by sale number over the whole table: a sale listed on any date,
    // by this run or an earlier one, is left as it is.
    const std::int32_t number = sale.FieldByName("NumeroVenda").AsInteger();
    if (listed.count(number) > 0) return;
    list.Insert();
    for (const char* column : {"NumeroCli", "NumeroVenda", "DataEmissao", "DataSaida"})
        list.FieldByName(column).SetAsString(sale.FieldByName(column).AsString());
    list.FieldByName("Liberado").SetAsString("N");
    PostRow(list, "ListaLancamentos");
    listed.insert(number);
}

}  // namespace

void SelectSales(TMD& md, const std::string& seller, const base::DateTime& deliveryDate, RunProgress& progress) {
    md.Query1.SetStatement({"SELECT NumeroCli,NumeroVenda,Nome,DataEmissao,DataSaida,Situacao from vendas where datasaida = :Par0"});
    md.Query1.ParamAsDateTime(0, deliveryDate);
    md.Query1.Open();

    md.Query4.SetStatement({"SELECT * FROM cadvendedoresbrantova", "WHERE", "codvendedor = :Par0"});
    md.Query4.ParamAsInteger(0, SellerNumber());
    md.Query4.Open();
    const bool sellerFound = md.Query4.RecordCount() > 0;
    const std::string sellerName = sellerFound ? md.Query4.FieldByName("Vendedor").AsString() : std::string();
    std::unordered_set<std::int32_t> listed = ListedAmongTheDaysSales(md, seller);
    const std::vector<signed char> belongs =
        sellerFound && ReadsManyKeysAtOnce(md) ? SalesOfTheSeller(md, sellerName) : std::vector<signed char>{};

    progress.BeginWalk(md.Query1.RecordCount());
    for (std::size_t place = 0; !md.Query1.Eof(); ++place) {
        progress.Pass();
        const bool known = place < belongs.size() && belongs[place] >= 0;
        if (known ? belongs[place] == 1 : SaleBelongsToSeller(md, sellerFound, sellerName)) AppendSale(md, listed);
        md.Query1.Next();
    }
    progress.EndWalk();

    md.Query1.Close();
    md.Query2.Close();
    md.Query3.Close();
    md.Query4.Close();
}

void DeleteUndatedSales(TMD& md, const std::string& seller) {
    md.Query2_TMP.SetStatement({"DELETE FROM ListaLancamentos" + seller + " where datasaida is null"});
    md.Query2_TMP.ExecSql();
}

}  // namespace generation
