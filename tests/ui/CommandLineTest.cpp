/*
 * Lays out each row's arguments as a C argv and checks that ui::FirstArgument returns the entry
 * after the program's name unchanged, or an empty string when there is none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/CommandLine.h"

namespace {

TEST(FirstArgument, IsTheRunParameterOrEmpty) {
    struct Case {
        std::vector<std::string> arguments;  // without the program's name
        std::string expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{"12|05/03/2022|INSERT"}, "12|05/03/2022|INSERT"},
        {{"12|05/03/2022|DELETE", "extra"}, "12|05/03/2022|DELETE"},
        {{"José|05/03/2022|INSERT"}, "José|05/03/2022|INSERT"},
        {{""}, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> storage = {"quivora"};
        storage.insert(storage.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        // The pointers lead into storage's own strings, so storage must be complete by now:
        // growing it later could leave them dangling.
        for (std::string& text : storage) argv.push_back(text.data());
        argv.push_back(nullptr);
        EXPECT_EQ(ui::FirstArgument(static_cast<int>(storage.size()), argv.data()), c.expected);
    }
}

}  // namespace
