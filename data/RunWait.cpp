#include "data/RunWait.h"

#include <utility>

namespace {

RunWaitHandler& Handler() {
    static RunWaitHandler handler;
    return handler;
}

}  // namespace

void SetRunWaitHandler(RunWaitHandler handler) { Handler() = std::move(handler); }

ToldWait::ToldWait(const std::string& line) {
    if (Handler().began) Handler().began(line);
}

ToldWait::~ToldWait() {
    try {
        if (Handler().ended) Handler().ended();
    } catch (...) {
        // Only a line on the window: the wait's own outcome matters.
    }
}

void ToldWait::Waiting() const {
    if (Handler().waiting) Handler().waiting();
}
