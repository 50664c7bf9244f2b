#include "app/MenuPrincipal.h"

#include <utility>

#include "app/ErrorDisplay.h"
#include "app/ListRun.h"
#include "app/Purge.h"
#include "base/Error.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"

namespace {

// Without a configuration file nothing was configured, so whatever the
// client says about the action's attach (a file "localhost/3050:" it cannot
// open), the cause is the missing file: it is named first. A field that
// cannot be converted fails before any attach and keeps its own message.
std::exception_ptr NamingMissingConfiguration(const std::exception_ptr& error) {
    if (MD == nullptr || MD->MissingConfiguration().empty()) return error;
    try {
        std::rethrow_exception(error);
    } catch (const base::ConvertError&) {
        return error;
    } catch (const base::Error&) {
        return std::make_exception_ptr(base::Error("Arquivo de configuração não encontrado: " +
                                                   MD->MissingConfiguration() + " - " + InnermostMessage(error)));
    } catch (...) {
        return error;
    }
}

}  // namespace

std::string RefusalText(const std::string& sellerCode) {
    return "Parâmetro recusado: o código de vendedor '" + sellerCode +
           "' não pode formar o nome de uma tabela; nada foi feito";
}

TMenuPrincipalForm1::TMenuPrincipalForm1(ui::Application& application, ErrorHandler onError)
    : application_(application), onError_(std::move(onError)) {
    ui::MainWindowSettings settings;
    settings.caption = "Quivora";
    settings.labelText = "Gerando Quivora...";
    application_.CreateMainWindow(settings, [this] {
        try {
            FormShow();
        } catch (...) {
            onError_(NamingMissingConfiguration(std::current_exception()));
        }
    });
}

void TMenuPrincipalForm1::FormShow() {
    // A seller code that could change a statement never reaches one: only the
    // last branch runs for it, whatever the action.
    const bool sellerUsable = IsTableNameSafe(SellerCode());
    const bool knownAction = Action() == "INSERT" || Action() == "DELETE";
    // The caller asked for work that will not be done; it must be able to
    // tell that from a finished list.
    if (knownAction && !sellerUsable) refusal_ = RefusalText(SellerCode());
    // An action runs only under its seller's run lock. Without it (another
    // run of the seller kept it past the time-out, or a connection failed;
    // start-up has already reported either) nothing is written and the
    // program ends.
    const bool mayRun = sellerUsable && knownAction && MD->LockSeller();
    if (mayRun && Action() == "INSERT") ListRun();
    if (mayRun && Action() == "DELETE") PurgeDate();
    if (!mayRun) {
        MD->Query1_TMP.Close();
        MD->Query2_TMP.Close();
        application_.Terminate();
    }
}
