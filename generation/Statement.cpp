/*
 * Checks the seller code before it becomes part of a table name, since a name inside a statement
 * cannot be bound as a parameter.
 */
#include "generation/Statement.h"

#include "common/Comum.h"
#include "base/Error.h"
#include "ui/Application.h"

namespace generation {

std::string SellerSuffix() {
    std::string seller = SellerCode();
    if (!IsTableNameSafe(seller))
        throw base::Error("The seller code '" + seller + "' cannot name a table");
    return seller;
}

void LetMessagesThrough() {
    if (ui::Application* application = ui::TheApplication()) application->ProcessMessages();
}

}  // namespace generation
