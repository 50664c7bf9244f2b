/*
 * Chooses the run's backend, asking the environment before trying for a window.
 */
#include <cstdlib>
#include <cstring>

#include "ui/Application.h"
#include "ui/Backends.h"

namespace ui {

namespace {

bool HeadlessRequested() {
    const char* value = std::getenv("QUIVORA_HEADLESS");
    // Exactly "1" counts: "true", "01" or an unset variable still leads to the window backend.
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

std::unique_ptr<Application> CreateApplication() {
    if (HeadlessRequested()) return CreateHeadlessApplication();
#ifdef _WIN32
    return CreateWin32Application();
#else
    if (auto application = CreateGtkApplication()) return application;
    return CreateHeadlessApplication();
#endif
}

}  // namespace ui
