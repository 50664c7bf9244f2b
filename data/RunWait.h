#pragma once
// A run that waits for something another program holds (its seller's lock,
// a database file another process's embedded engine has open) says so, so
// that the application can show the wait instead of seeming to hang.
#include <functional>
#include <string>

// began: once, with the line to show, when the first try finds the thing
// held; waiting: between the tries after it (often enough to keep a window
// live); ended: once the wait is over, granted or not. Any may be empty; a
// run that finds everything free hears nothing.
struct RunWaitHandler {
    std::function<void(const std::string& line)> began;
    std::function<void()> waiting;
    std::function<void()> ended;
};
void SetRunWaitHandler(RunWaitHandler handler);

// One wait as the handler hears of it: begun when made, ended when it goes,
// however the wait ends (a grant, the time-out, an error).
class ToldWait {
public:
    explicit ToldWait(const std::string& line);
    ~ToldWait();
    ToldWait(const ToldWait&) = delete;
    ToldWait& operator=(const ToldWait&) = delete;

    void Waiting() const;
};
