/*
 * Walks the sales list and, for each sale, copies its visible items into the seller's item table
 * and then has the customer's unpaid invoices listed. Both steps share one record of what the walk
 * has already looked up, so a product's settings and a customer's invoices are read once per walk.
 * The item table must already be open in Query3_TMP; the sales list and the pending table are
 * opened here.
 */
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

// A site has a few dozen products and lists each in thousands of items.
bool ItemIsVisible(TMD& md, ItemsAndInvoicesSeen& seen) {
    db::Query& item = md.Query1;
    // The codes are compared as text, so "1" and "01" are different products here.
    std::pair<std::string, std::string> product{item.FieldByName("CodGrupo").AsString(),
                                                item.FieldByName("CodProduto").AsString()};
    if (auto known = seen.productVisible.find(product); known != seen.productVisible.end()) return known->second;
    const bool visible = ReadItemVisibility(md, product.first, product.second);
    seen.productVisible.emplace(std::move(product), visible);
    return visible;
}

void AppendItem(TMD& md) {
    db::Query& item = md.Query1;
    // It takes both numbers to name an item: entries 1 and 2 of the same sale are two rows.
    db::Query& items = md.Query3_TMP;
    // An item listed once is never touched again, even when the source changed.
    if (items.Locate("NumeroVenda;NumeroLanc",
                     {item.FieldByName("NumeroVenda").AsInteger(), item.FieldByName("NumeroLanc").AsInteger()}))
        return;
    items.Insert();
    for (const char* column : {"NumeroVenda", "NumeroLanc", "Emissao", "CodGrupo", "CodProduto", "Descricao",
                               "Quantidade", "ValorUnitItem", "ValorTotalItem"})
        items.FieldByName(column).SetAsString(item.FieldByName(column).AsString());
    PostRow(items, "ListaItens");
}

}  // namespace

void CopySaleItems(TMD& md, ItemsAndInvoicesSeen& seen) {
    md.Query1.SetStatement({"SELECT NumeroVenda,NumeroLanc,Emissao,CodGrupo,CodProduto,Descricao,Quantidade,ValorUnitItem,ValorTotalItem FROM vendasitens",
                            "WHERE",
                            "numerovenda = :Par0",
                            "order by numerolanc"});
    md.Query1.ParamAsInteger(0, md.Query2_TMP.FieldByName("NumeroVenda").AsInteger());
    md.Query1.Open();
    while (!md.Query1.Eof()) {
        LetMessagesThrough();
        // A hidden product is merely not added; an item listed by an earlier run stays.
        if (ItemIsVisible(md, seen)) AppendItem(md);
        md.Query1.Next();
    }
}

void CopyItemsAndInvoices(TMD& md, const std::string& seller, const base::DateTime& deliveryDate,
                          RunProgress& progress) {
    // The contact walk left this list at its end; opening it again starts from the first row.
    OpenSalesList(md, seller);
    md.Table3_TMP.Close();
    md.Table3_TMP.SetTableName("PendenciasCli" + seller);
    // Searched by sale and added to, never read back.
    md.Table3_TMP.HoldOnly("NumeroVenda");
    md.Table3_TMP.Open();
    ItemsAndInvoicesSeen seen;
    progress.BeginWalk(md.Query2_TMP.RecordCount());
    while (!md.Query2_TMP.Eof()) {
        progress.Pass();
        // Items go first and to their end, because the invoice step reopens Query1 for its
        // quantity sums.
        CopySaleItems(md, seen);
        CopyPendingInvoices(md, deliveryDate, seen);
        md.Query2_TMP.Next();
    }
    progress.EndWalk();
    // The delivery phase gives Table3_TMP another table name without closing it first, so it is
    // closed here. Query2_TMP stays open because that phase walks it again.
    md.Table3_TMP.Close();
    md.Query1.Close();
    md.Query2.Close();
    md.Query3.Close();
}

}  // namespace generation
