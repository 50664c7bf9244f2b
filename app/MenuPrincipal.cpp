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
    if (sellerUsable && Action() == "INSERT") ListRun();
    if (sellerUsable && Action() == "DELETE") PurgeDate();
    if (!sellerUsable || (Action() != "INSERT" && Action() != "DELETE")) {
        MD->Query1_TMP.Close();
        MD->Query2_TMP.Close();
        application_.Terminate();
    }
}
