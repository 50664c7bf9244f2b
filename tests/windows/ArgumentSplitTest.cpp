#include <gtest/gtest.h>

#include <string>

#include "ui/win32/ArgumentSplit.h"

namespace {

TEST(FirstArgumentOfCommandLine, SplitsAtBlanksAndControlCharactersWithQuotesKeepingBlanks) {
    struct Case {
        std::wstring commandLine;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"Quivora.exe 12|05/03/2022|INSERT", L"12|05/03/2022|INSERT"},
        {L"\"C:\\Program Files\\Quivora.exe\" 12|05/03/2022|INSERT", L"12|05/03/2022|INSERT"},
        {L"Quivora.exe   12|05/03/2022|DELETE second", L"12|05/03/2022|DELETE"},
        {L"Quivora.exe\t12|05/03/2022|INSERT", L"12|05/03/2022|INSERT"},
        {L"Quivora.exe\x01" L"12|05/03/2022|INSERT", L"12|05/03/2022|INSERT"},
        {L"Quivora.exe 12|05/03/2022|INSERT\r\n", L"12|05/03/2022|INSERT"},
        // Quotes keep blanks and are dropped, also in the middle of a word.
        {L"Quivora.exe \" INSERT\"", L" INSERT"},
        {L"Quivora.exe 12|\"05/03/2022 \"|INSERT", L"12|05/03/2022 |INSERT"},
        {L"Quivora.exe \"12|05/03/2022|INSERT", L"12|05/03/2022|INSERT"},
        {L"Quivora.exe \"\" second", L""},
        // A backslash is an ordinary character, before a quote too.
        {L"Quivora.exe D:\\Dados\\\" x\"", L"D:\\Dados\\ x"},
        {L"Quivora.exe a\\\\b", L"a\\\\b"},
        // No argument.
        {L"Quivora.exe", L""},
        {L"Quivora.exe   ", L""},
        {L"", L""},
        {L"\"C:\\Quivora dir\\Quivora.exe\"", L""},
        // Beyond the ASCII range nothing is a separator.
        {L"Quivora.exe 12|05/03/2022|A\u00e7\u00e3o\u3000x", L"12|05/03/2022|A\u00e7\u00e3o\u3000x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::win32::FirstArgumentOfCommandLine(c.commandLine), c.expected)
            << "command line of " << c.commandLine.size() << " characters, case expecting "
            << std::string(c.expected.begin(), c.expected.end());
    }
}

}  // namespace
