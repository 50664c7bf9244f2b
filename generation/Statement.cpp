#include "generation/Statement.h"

#include "common/Comum.h"
#include "base/Error.h"
#include "ui/Application.h"

namespace generation {

void SetStatement(db::Query& query, std::initializer_list<std::string> lines) {
    query.Close();
    query.SqlClear();
    for (const std::string& line : lines) query.SqlAdd(line);
}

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
