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
// "42" get one and "abc.", "abc!", "(x)" and "x " do not. Control characters
// are shown as VisibleControls shows them; the full stop is decided on the
// message as it was.
std::string WithFullStop(const std::string& message);

// Messages quote outside input (a date field, a server's text), and a control
// character in it must not act on the terminal that shows standard error or
// on the box. Every byte of a control character other than CR and LF (C0, DEL
// and the C1 range), and every byte that is not part of well-formed UTF-8,
// is written as \xNN: plain ASCII that any font and any log shows, and that
// tells the exact byte. CR and LF stay as they are: the box shows them as line
// breaks and the error line turns them into blanks.
std::string VisibleControls(const std::string& text);

// The message of the innermost error of an exception chain.
std::string InnermostMessage(const std::exception_ptr& error);
