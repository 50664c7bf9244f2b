#include "generation/GerarLista.h"

#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "generation/Phases.h"
#include "generation/RunProgress.h"
#include "generation/Messages.h"

using namespace generation;

void GerarLista() {
    TMD& md = *MD;
    const std::string seller = SellerSuffix();
    RunProgress progress(4);

    // The early phases are not guarded: a failure leaves at once, with the
    // datasets as they stand, and the caller keeps its status row running.
    // Where the working connection groups its writes, each walk's rows
    // become visible to other readers as the walk ends.
    db::Connection& working = md.ZConnection2;
    OpenSalesListToAppend(md, seller);
    OpenItemList(md, seller);
    SelectSales(md, seller, DeliveryDate(), progress);
    working.Commit();
    // The contact lookup opens before the undated rows go, so a missing
    // lookup table stops the run with those rows still in place.
    OpenContactLookup(md);
    DeleteUndatedSales(md, seller);
    SalesList list;
    CopyContactDetails(md, seller, progress, list);
    working.Commit();
    CopyItemsAndInvoices(md, seller, DeliveryDate(), list, progress);
    working.Commit();

    // The last phase closes everything whatever happens, and then lets its
    // failure through: a run that wrote no delivery data must not be taken
    // for a finished one.
    try {
        CopyDeliveryData(md, seller, list, progress);
    } catch (...) {
        CloseGenerationDatasets(md);
        throw;
    }
    CloseGenerationDatasets(md);
}
