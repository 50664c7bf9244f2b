#include <algorithm>
#include <limits>
#include <unordered_set>

#include "data/ModuloDados.h"
#include "generation/Phases.h"
#include "generation/RowTally.h"
#include "generation/RunProgress.h"
#include "generation/Messages.h"

namespace generation {

namespace {

// Listed unless the product's settings say otherwise: a product without a
// settings row shows, one with a row shows only for "S" exactly.
bool ReadItemVisibility(TMD& md, const std::string& group, const std::string& product) {
    md.Query2.SetStatement({"SELECT * FROM CadProdutosSomaEnt",
                            "WHERE",
                            "CodGrupo   = :Par0 and",
                            "CodProduto = :Par1"});
    md.Query2.ParamAsString(0, group);
    md.Query2.ParamAsString(1, product);
    md.Query2.Open();
    if (md.Query2.RecordCount() == 0) return true;
    return md.Query2.FieldByName("ExibirNoApp").AsString() == "S";
}

std::int32_t ProductNumber(ItemsAndInvoicesSeen& seen, const std::string& group, const std::string& product) {
    std::string key = group;
    key += '\0';
    key += product;
    auto [at, added] = seen.productIds.try_emplace(std::move(key), static_cast<std::int32_t>(seen.products.size()));
    if (added) {
        seen.products.emplace_back(group, product);
        seen.productVisible.push_back(-1);
    }
    return at->second;
}

// A site has a few dozen products and lists each in thousands of items: each
// product's settings are read once, when an item of it is first met.
bool ProductIsVisible(TMD& md, ItemsAndInvoicesSeen& seen, std::int32_t number) {
    signed char& visible = seen.productVisible[static_cast<std::size_t>(number)];
    if (visible < 0) {
        const auto& [group, product] = seen.products[static_cast<std::size_t>(number)];
        visible = ReadItemVisibility(md, group, product) ? 1 : 0;
    }
    return visible == 1;
}

bool ItemIsVisible(TMD& md, ItemsAndInvoicesSeen& seen) {
    db::Query& item = md.Query1;
    return ProductIsVisible(
        md, seen, ProductNumber(seen, item.FieldByName("CodGrupo").AsString(), item.FieldByName("CodProduto").AsString()));
}

void AppendItem(TMD& md, ListedItems& listed) {
    db::Query& item = md.Query1;
    db::Query& items = md.Query3_TMP;
    // An item listed once is never touched again, even when the source changed.
    const std::int32_t sale = item.FieldByName("NumeroVenda").AsInteger();
    const std::int32_t line = item.FieldByName("NumeroLanc").AsInteger();
    if (listed.Contains(sale, line)) return;
    items.Insert();
    for (const char* column : {"NumeroVenda", "NumeroLanc", "Emissao", "CodGrupo", "CodProduto", "Descricao",
                               "Quantidade", "ValorUnitItem", "ValorTotalItem"})
        items.FieldByName(column).SetAsString(item.FieldByName(column).AsString());
    PostRow(items, "ListaItens");
    listed.Add(sale, line);
}

// Whether the sale has an item to add: one whose product shows and whose
// line is not listed yet. The products are asked about in the order the
// sale's own walk would ask, item by item, so a product whose settings
// cannot be read stops the run at the same place.
bool SaleHasItemToAdd(TMD& md, ItemsAndInvoicesSeen& seen, std::int32_t sale) {
    const auto range = seen.itemsOfSale.find(sale);
    if (range == seen.itemsOfSale.end()) return false;
    for (std::size_t i = range->second.first; i < range->second.second; ++i) {
        const ItemsAndInvoicesSeen::SourceItem& item = seen.sourceItems[i];
        if (ProductIsVisible(md, seen, item.product) && !seen.listed.Contains(sale, item.line)) return true;
    }
    return false;
}

}  // namespace

void ReadSourceItems(TMD& md, ItemsAndInvoicesSeen& seen) {
    // The listed sales, by number; a sales row reads its number as a whole
    // number, as the items of a sale are asked for.
    db::Query& list = md.Query2_TMP;
    std::unordered_set<std::int32_t> listedSales;
    std::int32_t low = std::numeric_limits<std::int32_t>::max();
    std::int32_t high = std::numeric_limits<std::int32_t>::min();
    for (list.First(); !list.Eof(); list.Next()) {
        const std::int32_t sale = list.FieldByName("NumeroVenda").AsInteger();
        listedSales.insert(sale);
        seen.listCustomers.insert(list.FieldByName("NumeroCli").AsInteger());
        low = std::min(low, sale);
        high = std::max(high, sale);
    }
    list.First();
    if (listedSales.empty()) return;

    // One read of the items of every listed sale, in place of one per sale:
    // the source is read at one moment, so each sale's items are what its
    // own read would find.
    db::Query& items = md.Query1;
    items.SetStatement({"SELECT NumeroVenda,NumeroLanc,CodGrupo,CodProduto FROM vendasitens",
                        "WHERE",
                        "numerovenda between :Par0 and :Par1"});
    items.ParamAsInteger(0, low);
    items.ParamAsInteger(1, high);
    seen.sourceItems.clear();
    seen.itemsOfSale.clear();
    std::uint32_t read = 0;
    items.OpenEach([&] {
        const db::Field& sale = items.FieldByName("NumeroVenda");
        if (!sale.IsNull() && listedSales.count(sale.AsInteger()) > 0)
            seen.sourceItems.push_back(
                {sale.AsInteger(), items.FieldByName("NumeroLanc").AsInteger(),
                 ProductNumber(seen, items.FieldByName("CodGrupo").AsString(), items.FieldByName("CodProduto").AsString()),
                 read});
        ++read;
    });
    std::sort(seen.sourceItems.begin(), seen.sourceItems.end(), [](const auto& a, const auto& b) {
        if (a.sale != b.sale) return a.sale < b.sale;
        if (a.line != b.line) return a.line < b.line;
        return a.read < b.read;
    });
    for (std::size_t i = 0; i < seen.sourceItems.size();) {
        std::size_t end = i + 1;
        while (end < seen.sourceItems.size() && seen.sourceItems[end].sale == seen.sourceItems[i].sale) ++end;
        seen.itemsOfSale.emplace(seen.sourceItems[i].sale, std::make_pair(i, end));
        i = end;
    }
}

void CopySaleItems(TMD& md, ItemsAndInvoicesSeen& seen) {
    const std::int32_t sale = md.Query2_TMP.FieldByName("NumeroVenda").AsInteger();
    // Most listed sales are of earlier dates with every item listed long
    // ago: only a sale with something to add is read again.
    if (!SaleHasItemToAdd(md, seen, sale)) return;
    md.Query1.SetStatement({"SELECT NumeroVenda,NumeroLanc,Emissao,CodGrupo,CodProduto,Descricao,Quantidade,ValorUnitItem,ValorTotalItem FROM vendasitens",
                            "WHERE",
                            "numerovenda = :Par0",
                            "order by numerolanc"});
    md.Query1.ParamAsInteger(0, sale);
    md.Query1.Open();
    while (!md.Query1.Eof()) {
        LetMessagesThrough();
        if (ItemIsVisible(md, seen)) AppendItem(md, seen.listed);
        md.Query1.Next();
    }
}

void CopyItemsAndInvoices(TMD& md, const std::string& seller, const base::DateTime& deliveryDate,
                          ListedItems& listed, RunProgress& progress) {
    // The sales list as the contact walk left it: that walk only edits rows
    // in place, each edit held as posted, so a new read would bring the same
    // rows in the same order.
    md.Query2_TMP.First();
    md.Table3_TMP.Close();
    md.Table3_TMP.SetTableName("PendenciasCli" + seller);
    // Searched by sale and added to, never read back.
    md.Table3_TMP.HoldOnly("NumeroVenda");
    md.Table3_TMP.Open();
    ItemsAndInvoicesSeen seen(listed);
    ReadSourceItems(md, seen);
    progress.BeginWalk(md.Query2_TMP.RecordCount());
    while (!md.Query2_TMP.Eof()) {
        progress.Pass();
        CopySaleItems(md, seen);
        CopyPendingInvoices(md, deliveryDate, seen);
        md.Query2_TMP.Next();
    }
    progress.EndWalk();
    md.Table3_TMP.Close();
    md.Query1.Close();
    md.Query2.Close();
    md.Query3.Close();
}

}  // namespace generation
