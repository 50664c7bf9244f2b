#pragma once
// The run parameter is the program's first command-line argument, as UTF-8.
// On Windows it is taken from the wide-character command line so that
// characters outside the ANSI code page survive.
#include <string>

namespace ui {

std::string FirstArgument(int argc, char** argv);

}  // namespace ui
