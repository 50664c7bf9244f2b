#pragma once
// The walks let the window's waiting messages through once per row, so the
// window stays drawn during a long run.
namespace generation {

// Handles every message waiting in the window's queue; nothing without an
// application object (a test driving the generation directly).
void LetMessagesThrough();

}  // namespace generation
