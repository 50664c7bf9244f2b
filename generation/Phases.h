#pragma once
// The phases of the list generation, in the order GerarLista runs them. Each
// works on the data module's datasets and leaves them as the next phase
// expects; none closes what it was not told to close.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/DateTime.h"
#include "generation/ListedItems.h"

class TMD;

namespace db {
class Query;
}

namespace generation {
class RunProgress;
}

namespace generation {

// The four walks over whole lists (the sales of the date, then three over
// the sales list) each take an equal share of the progress bar.

// Sales selection.
void OpenSalesList(TMD& md, const std::string& seller);   // Query2_TMP, ordered by sale number
// Query2_TMP ready to add sales to the list, holding none of its rows: the
// selection asks only whether the day's sales are listed.
void OpenSalesListToAppend(TMD& md, const std::string& seller);
// Query3_TMP ready to add items to the list, holding none of its rows.
void OpenItemList(TMD& md, const std::string& seller);
void SelectSales(TMD& md, const std::string& seller, const base::DateTime& deliveryDate, RunProgress& progress);
void DeleteUndatedSales(TMD& md, const std::string& seller);

// The seller's sales list as the walks after the contact walk take it:
// each row's sale and customer in the list's order, a NULL read as 0 as a
// walk reads it. The same list whether it was read whole (its rows are then
// those Query2_TMP holds, walked there) or summed up.
struct ListedRow {
    std::int32_t sale = 0;
    std::int32_t customer = 0;
    bool saleIsNull = false;
};
class SalesList {
public:
    void Whole(db::Query& list);
    // lines: per row, the lines ListaItens holds of its sale, bit n for
    // line n (lines 0 to 62), -1 where not known.
    void Summed(std::vector<ListedRow> rows, std::vector<std::int64_t> lines);
    bool Summarised() const { return summarised_; }
    const std::vector<std::int64_t>& Lines() const { return lines_; }

    std::size_t Count() const;
    // Each row in the list's order; a whole list is left at its end.
    void Each(const std::function<void(const ListedRow&)>& row) const;

private:
    db::Query* whole_ = nullptr;  // a dataset of the data module, which outlives the run
    std::vector<ListedRow> rows_;
    std::vector<std::int64_t> lines_;
    bool summarised_ = false;
};

// Customer contact details. Leaves the sales list on Query2_TMP, at its
// end, whole or summed up, and in list as the later walks take it.
void OpenContactLookup(TMD& md);
void CopyContactDetails(TMD& md, const std::string& seller, RunProgress& progress, SalesList& list);

// Sale items and pending invoices, one sales row at a time.
void CopyItemsAndInvoices(TMD& md, const std::string& seller, const base::DateTime& deliveryDate,
                          const SalesList& list, RunProgress& progress);

// What the walk over items and invoices has read already. The sales list
// names each customer and product many times over, and a run reads its
// source at one moment, so the answer found once holds for the whole walk.
struct ItemsAndInvoicesSeen {
    // The lines of the listed sales that ListaItens holds, as far as the
    // walk needs them: every line of a sale it may add to.
    ListedItems listed;
    // With the sales list summed up: the listed sales with a shown item
    // whose line ListaItens lacks, found by comparing each sale's lines on
    // both sides (see SumUpListedSales); the walk reads only these. Without
    // it, every item of every listed sale in sourceItems below.
    bool summarised = false;
    std::unordered_set<std::int32_t> salesToAdd;
    // Products by group and product code (joined by a NUL), numbered as met.
    std::unordered_map<std::string, std::int32_t> productIds;
    std::vector<std::pair<std::string, std::string>> products;  // by number
    std::vector<signed char> productVisible;                     // by number: -1 not read yet

    // Every item of the listed sales, as one read of the source found them:
    // a sale's line and product, by sale, in line order.
    struct SourceItem {
        std::int32_t sale;
        std::int32_t line;
        std::int32_t product;
        std::uint32_t read;  // place in the read, for lines that repeat
    };
    std::vector<SourceItem> sourceItems;
    std::unordered_map<std::int32_t, std::pair<std::size_t, std::size_t>> itemsOfSale;  // range in sourceItems

    // Through a server, the whole items of every sale with an item to add,
    // read at once before the walk and kept open in Query1, each sale's rows at
    // the place of its key; while Query1 keeps them open, a sale found here is
    // not read again. A sale's own read takes Query1 for itself.
    std::unordered_map<std::int32_t, std::int64_t> wholeItemsPlace;
    bool wholeItemsOpen = false;
    // Through a server, the item-quantity totals of the invoices, read at
    // once; an invoice not found here is summed by its own read.
    std::unordered_map<std::int32_t, double> quantityTotals;

    // Customers whose unpaid invoices are all in the pending list by now: a
    // second pass over them would only find each one there already.
    std::set<std::int32_t> customersWalked;

    // The unpaid invoices of the list's customers that were not listed yet
    // when the walk began, by customer, in the order the source gave them;
    // read once, when the first customer's are wanted.
    struct Invoice {
        std::int32_t sale;
        std::int32_t customer;
        base::DateTime issued;
        double invoiced;
        double paid;
    };
    std::unordered_set<std::int32_t> listCustomers;  // of every sales row
    std::unordered_map<std::int32_t, std::vector<Invoice>> unpaidInvoices;
    bool invoicesRead = false;
    // The pending list opens without its rows; the invoices it held before
    // the walk, among those unpaid, are known from one read of them. Where
    // that read was given up it is opened whole and searched instead.
    std::unordered_set<std::int32_t> invoicesListed;
    bool pendingListWhole = false;
};
// What the walk needs of the listed sales when the sales list is not summed
// up: every listed key of ListaItens, and every item of every listed sale.
void ReadSourceItems(TMD& md, const std::string& seller, const SalesList& list, ItemsAndInvoicesSeen& seen);
// With the list summed up: which listed sales have an item to add, and the
// lines ListaItens holds of those. False when a read was given up (not a
// fault): the walk then reads as without it.
bool SumUpListedSales(TMD& md, const std::string& seller, const SalesList& list, ItemsAndInvoicesSeen& seen);
// The settings of every product met and not read yet, in one read; left
// unread where the read was given up.
void ReadProductSettings(TMD& md, ItemsAndInvoicesSeen& seen);
std::int32_t ProductNumber(ItemsAndInvoicesSeen& seen, const std::string& group, const std::string& product);
// Through a server: every product's settings, then the whole items of the
// sales with an item to add, each read at once.
void ReadProductsAndWholeItems(TMD& md, const SalesList& list, ItemsAndInvoicesSeen& seen);
void CopySaleItems(TMD& md, ItemsAndInvoicesSeen& seen, std::int32_t sale);
void OpenPendingList(TMD& md, const std::string& seller, ItemsAndInvoicesSeen& seen);
void CopyPendingInvoices(TMD& md, const std::string& seller, const base::DateTime& deliveryDate,
                         ItemsAndInvoicesSeen& seen, std::int32_t customer);

// Delivery customer data, the last phase.
void CopyDeliveryData(TMD& md, const std::string& seller, const SalesList& list, RunProgress& progress);

// The closing that ends every run, whether the last phase succeeded or not.
void CloseGenerationDatasets(TMD& md);

}  // namespace generation
