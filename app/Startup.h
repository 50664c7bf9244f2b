#pragma once
// Start-up and the end of the program: the run parameter, the window, the
// data module, the message loop and the exit code.
#include <functional>
#include <memory>

#include "ui/Application.h"

using ApplicationFactory = std::function<std::unique_ptr<ui::Application>()>;

// Exit codes: 0 done, 1 an error was shown, 2 the run parameter was refused
// and nothing was done. Never raises: an error that escapes everything else
// is shown (standard error when there is no application to show it) and
// logged, and the exit code is 1.
int RunProgram(int argc, char** argv, const ApplicationFactory& createApplication = ui::CreateApplication) noexcept;
