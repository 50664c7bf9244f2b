#pragma once
// The share of the list generation done, for the window's progress bar.
// Every top-level walk is an equal share; inside a walk the share done is the
// rows done over the rows of the walk. The window hears of it at the points
// where the walks already let its messages through, and at most every few
// tens of milliseconds, so a long walk costs nothing measurable.
#include <chrono>

namespace generation {

class RunProgress {
public:
    explicit RunProgress(int walks);

    // The next walk begins, over rows rows.
    void BeginWalk(int rows);
    // A pass of the current walk begins: lets the window's waiting messages
    // through, with the share done before this row.
    void Pass();
    // The current walk is done: its whole share, drawn at once.
    void EndWalk();

    double Done() const;

private:
    void Report(bool now);

    int walks_;
    int walk_ = -1;      // index of the current walk
    int rows_ = 0;       // rows of the current walk
    int rowsDone_ = 0;
    bool walkEnded_ = false;
    bool reported_ = false;
    std::chrono::steady_clock::time_point lastReport_{};
};

}  // namespace generation
