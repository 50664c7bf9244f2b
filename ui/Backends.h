#pragma once
// The factories of the toolkit backends, for CreateApplication only.
#include <memory>

#include "ui/Application.h"

namespace ui {

#ifdef _WIN32
std::unique_ptr<Application> CreateWin32Application();
#else
// Null when no display can be opened.
std::unique_ptr<Application> CreateGtkApplication();
#endif

}  // namespace ui
