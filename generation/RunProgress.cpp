#include "generation/RunProgress.h"

#include <algorithm>

#include "generation/Messages.h"
#include "ui/Application.h"

namespace generation {

namespace {

// Often enough to look smooth, rarely enough to cost nothing.
constexpr std::chrono::milliseconds kReportInterval{40};

}  // namespace

RunProgress::RunProgress(int walks) : walks_(std::max(1, walks)) {}

void RunProgress::BeginWalk(int rows) {
    walk_ = std::min(walk_ + 1, walks_ - 1);
    rows_ = std::max(0, rows);
    rowsDone_ = 0;
    walkEnded_ = false;
    Report(true);
}

void RunProgress::Pass() {
    Report(false);
    LetMessagesThrough();
    if (rowsDone_ < rows_) ++rowsDone_;
}

void RunProgress::EndWalk() {
    rowsDone_ = rows_;
    walkEnded_ = true;
    Report(true);
    // The run may end right after the last walk: the bar is drawn full first.
    LetMessagesThrough();
}

double RunProgress::Done() const {
    if (walk_ < 0) return 0.0;
    // An empty walk has nothing done until it has ended.
    const double inWalk = walkEnded_ ? 1.0 : rows_ > 0 ? static_cast<double>(rowsDone_) / rows_ : 0.0;
    return std::min(1.0, (walk_ + inWalk) / walks_);
}

void RunProgress::Report(bool now) {
    ui::Application* application = ui::TheApplication();
    if (application == nullptr) return;
    // The interval is measured on a clock that never jumps; the time of day
    // would stall the bar for an hour when the clocks go back.
    const auto time = std::chrono::steady_clock::now();
    if (!now && reported_ && time - lastReport_ < kReportInterval) return;
    application->SetProgress(Done());
    lastReport_ = time;
    reported_ = true;
}

}  // namespace generation
