#pragma once
// The main window: it only tells the user that work is going on. Its show
// handler runs the action of the run parameter.
#include <exception>
#include <functional>
#include <string>

#include "ui/Application.h"

class TMenuPrincipalForm1 {
public:
    // An error that leaves the show handler goes to onError, as the
    // application's default error handler would receive it.
    using ErrorHandler = std::function<void(const std::exception_ptr&)>;

    // Creates the window, hidden; the application's loop shows it.
    TMenuPrincipalForm1(ui::Application& application, ErrorHandler onError);

    void FormShow();

    // Why the run parameter was refused: an action asked for a seller code
    // that cannot name a table. Empty when it was not refused.
    const std::string& Refusal() const { return refusal_; }

private:
    ui::Application& application_;
    ErrorHandler onError_;
    std::string refusal_;
};

// The text of a refusal of the seller code, for the caller and the run log.
std::string RefusalText(const std::string& sellerCode);
