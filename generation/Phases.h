#pragma once
// The phases of the list generation, in the order GerarLista runs them. Each
// works on the data module's datasets and leaves them as the next phase
// expects; none closes what it was not told to close.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "base/DateTime.h"

class TMD;

namespace generation {
class RunProgress;
}

namespace generation {

// The four walks over whole lists (the sales of the date, then three over
// the sales list) each take an equal share of the progress bar.

// Sales selection.
void OpenSalesList(TMD& md, const std::string& seller);   // Query2_TMP, ordered by sale number
void OpenItemList(TMD& md, const std::string& seller);    // Query3_TMP
void SelectSales(TMD& md, const base::DateTime& deliveryDate, RunProgress& progress);
void DeleteUndatedSales(TMD& md, const std::string& seller);

// Customer contact details.
void OpenContactLookup(TMD& md);
void CopyContactDetails(TMD& md, const std::string& seller, RunProgress& progress);

// Sale items and pending invoices, one sales row at a time.
void CopyItemsAndInvoices(TMD& md, const std::string& seller, const base::DateTime& deliveryDate,
                          RunProgress& progress);

// What the walk over items and invoices has read already. The sales list
// names each customer and product many times over, and a run reads its
// source at one moment, so the answer found once holds for the whole walk.
struct ItemsAndInvoicesSeen {
    std::map<std::pair<std::string, std::string>, bool> productVisible;  // by group and product code
    // Customers whose unpaid invoices are all in the pending list by now: a
    // second pass over them would only find each one there already.
    std::set<std::int32_t> customersWalked;
};
void CopySaleItems(TMD& md, ItemsAndInvoicesSeen& seen);
void CopyPendingInvoices(TMD& md, const base::DateTime& deliveryDate, ItemsAndInvoicesSeen& seen);

// Delivery customer data, the last phase.
void CopyDeliveryData(TMD& md, const std::string& seller, RunProgress& progress);

// The closing that ends every run, whether the last phase succeeded or not.
void CloseGenerationDatasets(TMD& md);

}  // namespace generation
