#include "ui/CommandLine.h"

namespace ui {

// The arguments arrive as the bytes the caller passed; on the systems this
// file is built for they are UTF-8 already.
std::string FirstArgument(int argc, char** argv) {
    if (argc < 2 || argv == nullptr || argv[1] == nullptr) return {};
    return argv[1];
}

}  // namespace ui
