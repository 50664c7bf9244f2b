// The one UTF-8 walker and escaper that the error box, standard error and
// the run log share: outside text keeps its letters and loses every way to
// act on a terminal or to end a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Text.h"

namespace {

using base::EscapeControls;
using base::LineBreaks;

TEST(EscapeControls, BoxAndLogDifferOnlyInLineBreaks) {
    struct Case {
        const char* what;
        std::string in;
        std::string box;  // LineBreaks::Kept
        std::string log;  // LineBreaks::Escaped
    };
    const std::vector<Case> cases = {
        {"plain run parameter", "12|05/03/2022|INSERT", "12|05/03/2022|INSERT", "12|05/03/2022|INSERT"},
        {"tab, LF, CR", "a\tb\nc\rd\r\ne", "a\\tb\nc\rd\r\ne", "a\\tb\\nc\\rd\\r\\ne"},
        {"Windows path", "C:\\Dados\\VENDAS.FDB", "C:\\Dados\\VENDAS.FDB", "C:\\Dados\\VENDAS.FDB"},
        {"NUL", std::string("nul\0end", 7), "nul\\x00end", "nul\\x00end"},
        {"ESC sequence and DEL", "\x1b[31m\x7f", "\\x1B[31m\\x7F", "\\x1B[31m\\x7F"},
        {"letters beyond ASCII", "ação € \xc2\xa0\xf0\x9f\x98\x80", "ação € \xc2\xa0\xf0\x9f\x98\x80",
         "ação € \xc2\xa0\xf0\x9f\x98\x80"},
        {"C1 next line and CSI", "\xc2\x85next\xc2\x9b", "\\xC2\\x85next\\xC2\\x9B", "\\xC2\\x85next\\xC2\\x9B"},
        {"line and paragraph separators", "a\xe2\x80\xa8" "b\xe2\x80\xa9", "a\\xE2\\x80\\xA8b\\xE2\\x80\\xA9",
         "a\\xE2\\x80\\xA8b\\xE2\\x80\\xA9"},
        {"Latin-1, not UTF-8", "\xe3\xa7\xe3o", "\\xE3\\xA7\\xE3o", "\\xE3\\xA7\\xE3o"},
        {"overlong slash", "\xc0\xaf", "\\xC0\\xAF", "\\xC0\\xAF"},
        {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80", "\\xF4\\x90\\x80\\x80"},
        {"sequence cut short at the end", "cut\xe2\x82", "cut\\xE2\\x82", "cut\\xE2\\x82"},
        {"lead byte before ASCII", "\xc3" "a", "\\xC3a", "\\xC3a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeControls(c.in, LineBreaks::Kept), c.box) << c.what;
        EXPECT_EQ(EscapeControls(c.in, LineBreaks::Escaped), c.log) << c.what;
        // What comes out is ASCII-safe UTF-8 whatever went in.
        EXPECT_TRUE(base::IsValidUtf8(EscapeControls(c.in, LineBreaks::Escaped))) << c.what;
    }
}

TEST(Utf8Sequence, LengthAndCodePointOrZero) {
    struct Case {
        std::string text;
        std::size_t at;
        std::size_t length;
        char32_t codePoint;
    };
    const std::vector<Case> cases = {
        {"a", 0, 1, U'a'},
        {"xç", 1, 2, U'ç'},
        {"€", 0, 3, U'€'},
        {"\xf0\x9f\x98\x80", 0, 4, U'\U0001F600'},
        {"\xe2\x82", 0, 0, 0},              // cut short
        {"\x80", 0, 0, 0},                  // stray continuation byte
        {"\xe0\x80\xaf", 0, 0, 0},          // overlong
        {"\xf5\x80\x80\x80", 0, 0, 0},      // beyond the range
    };
    for (const Case& c : cases) {
        char32_t codePoint = 0;
        EXPECT_EQ(base::Utf8Sequence(c.text, c.at, codePoint), c.length) << c.text;
        if (c.length != 0) {
            EXPECT_EQ(codePoint, c.codePoint) << c.text;
        }
    }
}

}  // namespace
