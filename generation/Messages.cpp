/*
 * Hands control to the window so that its queued messages get handled.
 */
#include "generation/Messages.h"

#include "ui/Application.h"

namespace generation {

void LetMessagesThrough() {
    if (ui::Application* application = ui::TheApplication()) application->ProcessMessages();
}

}  // namespace generation
