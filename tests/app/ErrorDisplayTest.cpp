/*
 * Pins down how an error is presented: the message with its full stop and escaped control
 * characters, the title taken from the program's path, and the message chosen from nested
 * exceptions. Most cases sit in tables, and a failing one prints its input or label.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/ErrorDisplay.h"
#include "base/Error.h"

namespace {

// The last byte decides: "2" and "/" sort above the full stop and get one, while "-", ")", "!", a
// space and the full stop itself do not. An empty message stays empty.
TEST(ErrorDisplayTest, FullStopOnlyAfterCharactersAboveTheFullStop) {
    struct Case {
        const char* message;
        const char* shown;
    };
    for (const Case& c : {Case{"'31/02/2022' is not a valid date", "'31/02/2022' is not a valid date."},
                          Case{"code 42", "code 42."}, Case{"done.", "done."}, Case{"Erro!", "Erro!"},
                          Case{"(x)", "(x)"}, Case{"trailing ", "trailing "}, Case{"a-", "a-"},
                          Case{"path/", "path/."}, Case{"conexão", "conexão."}, Case{"", ""}})
        EXPECT_EQ(WithFullStop(c.message), c.shown) << c.message;
}

// An ESC in a date field must not reach the terminal that shows the error
// line, nor the box, as a live control; everything else stays exact.
TEST(ErrorDisplayTest, ControlCharactersAreShownAsTheirBytes) {
    struct Case {
        const char* what;
        std::string message;
        std::string shown;
    };
    // The full stop is decided on the original last byte, not the escaped text: BEL gets none
    // although its escape ends in 7, and DEL gets one. The explicit length 10 keeps the text after
    // the NUL, and the split literal stops the 1 from joining the hex escape.
    const Case cases[] = {
        {"ESC in a date", "'\x1b[2J05/03/2022' is not a valid date", "'\\x1B[2J05/03/2022' is not a valid date."},
        {"ending in a control: no full stop", "abc\x07", "abc\\x07"},
        {"NUL, TAB, VT, FF, DEL", std::string("a\0b\tc\vd\fe\x7f", 10), "a\\x00b\\tc\\x0Bd\\x0Ce\\x7F."},
        {"line breaks stay for the box and the line", "SQL Error: a\r\nb\nc.", "SQL Error: a\r\nb\nc."},
        {"C1 CSI and NEL", "x\xc2\x9b" "1m\xc2\x85", "x\\xC2\\x9B1m\\xC2\\x85."},
        {"a byte that is not UTF-8", "caf\xe9", "caf\\xE9."},
        {"an overlong slash", "a\xc0\xaf", "a\\xC0\\xAF."},
        {"letters beyond ASCII stay", "conexão € \xc2\xa0ok", "conexão € \xc2\xa0ok."},
        {"backslashes of a path stay", "C:\\Darvex\\x", "C:\\Darvex\\x."},
    };
    for (const Case& c : cases) EXPECT_EQ(WithFullStop(c.message), c.shown) << c.what;
}

TEST(ErrorDisplayTest, TitleIsTheProgramNameWithTheRestInLowerCase) {
    struct Case {
        const char* path;
        const char* title;
    };
    // Both kinds of slash end the folder part, and the name stops at its first dot. The first
    // letter keeps its case.
    for (const Case& c : {Case{"/usr/bin/quivora", "quivora"}, Case{"C:\\Apps\\Quivora.exe", "Quivora"},
                          Case{"C:\\Apps\\QUIVORA.EXE", "Quivora"}, Case{"./build/quivora", "quivora"},
                          Case{"Quivora.v2.exe", "Quivora"}, Case{"ÁGUA.exe", "Água"}, Case{"", ""}})
        EXPECT_EQ(ApplicationTitle(c.path), c.title) << c.path;
}

TEST(ErrorDisplayTest, ShowsTheInnermostMessage) {
    std::exception_ptr error;
    try {
        try {
            throw base::Error("the cause");
        } catch (...) {
            // Wraps the exception being handled, so the cause is reachable only through the
            // wrapper.
            std::throw_with_nested(std::runtime_error("the wrapper"));
        }
    } catch (...) {
        error = std::current_exception();
    }
    EXPECT_EQ(InnermostMessage(error), "the cause");
    EXPECT_EQ(InnermostMessage(std::make_exception_ptr(base::Error("plain"))), "plain");
}

}  // namespace
