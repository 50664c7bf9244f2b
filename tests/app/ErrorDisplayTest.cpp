#include <gtest/gtest.h>

#include <stdexcept>

#include "app/ErrorDisplay.h"
#include "base/Error.h"

namespace {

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

TEST(ErrorDisplayTest, TitleIsTheProgramNameWithTheRestInLowerCase) {
    struct Case {
        const char* path;
        const char* title;
    };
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
            std::throw_with_nested(std::runtime_error("the wrapper"));
        }
    } catch (...) {
        error = std::current_exception();
    }
    EXPECT_EQ(InnermostMessage(error), "the cause");
    EXPECT_EQ(InnermostMessage(std::make_exception_ptr(base::Error("plain"))), "plain");
}

}  // namespace
