/*
 * Holds the shared application pointer without owning it: replacing it deletes nothing.
 */
#include "ui/Application.h"

namespace ui {

namespace {
Application* theApplication = nullptr;
}

Application* TheApplication() { return theApplication; }

void SetTheApplication(Application* application) { theApplication = application; }

}  // namespace ui
