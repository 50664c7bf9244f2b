#pragma once
// What the error box shows: the application's title and the text of the
// innermost error, completed with a full stop.
#include <exception>
#include <string>

// The program file's name without folder and without everything from its
// first full stop, every letter after the first in lower case.
std::string ApplicationTitle(const std::string& programPath);

// The text the error box and the error line show. A full stop is added when
// the message's last character's code is above that of ".", so "abc" and
// "42" get one and "abc.", "abc!", "(x)" and "x " do not. Messages quote
// outside input (a date field, a server's text), so control characters are
// escaped as base::EscapeControls does, line breaks kept for the box; the
// full stop is decided on the message as it was.
std::string WithFullStop(const std::string& message);

// The message of the innermost error of an exception chain.
std::string InnermostMessage(const std::exception_ptr& error);
