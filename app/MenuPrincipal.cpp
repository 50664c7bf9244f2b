#include "app/MenuPrincipal.h"

#include <utility>

#include "app/ListRun.h"
#include "app/Purge.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"

TMenuPrincipalForm1* MenuPrincipalForm1 = nullptr;

TMenuPrincipalForm1::TMenuPrincipalForm1(ui::Application& application, ErrorHandler onError)
    : application_(application), onError_(std::move(onError)) {
    ui::MainWindowSettings settings;
    settings.caption = "Quivora";
    settings.labelText = "Gerando Quivora...";
    application_.CreateMainWindow(settings, [this] {
        try {
            FormShow();
        } catch (...) {
            onError_(std::current_exception());
        }
    });
}

void TMenuPrincipalForm1::FormShow() {
    // A seller code that could change a statement never reaches one: only the
    // last branch runs for it, whatever the action.
    const bool sellerUsable = IsTableNameSafe(SellerCode());
    const bool knownAction = Action() == "INSERT" || Action() == "DELETE";
    // An action runs only under its seller's run lock. Without it (another
    // run of the seller kept it past the time-out, which start-up has
    // already reported) nothing is written and the program ends.
    const bool mayRun = sellerUsable && knownAction && MD->LockSeller();
    if (mayRun && Action() == "INSERT") ListRun();
    if (mayRun && Action() == "DELETE") PurgeDate();
    if (!mayRun) {
        MD->Query1_TMP.Close();
        MD->Query2_TMP.Close();
        application_.Terminate();
    }
}
