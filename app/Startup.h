#pragma once
// Start-up and the end of the program: the run parameter, the window, the
// data module, the message loop and the exit code.
int RunProgram(int argc, char** argv);
