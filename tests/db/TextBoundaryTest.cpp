// The layer's own text handling: LATIN1 at the boundary, parameter markers.
#include <gtest/gtest.h>

#include "db/client/Latin1.h"
#include "db/sql/SqlParameters.h"

namespace {

// Checks two text conversions: UTF-8 to LATIN1 and back, and named parameters turned into question
// marks.
TEST(Latin1, EveryLatin1CharacterSurvivesAndOthersBecomeQuestionMarks)
{
    std::string all;
    // NUL is left out; the other 255 bytes must come back unchanged.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(db::Utf8ToLatin1(db::Latin1ToUtf8(all)), all);
    EXPECT_EQ(db::Utf8ToLatin1("Ação Ñ çü"), "A\xe7\xe3o \xd1 \xe7\xfc");
    EXPECT_EQ(db::Utf8ToLatin1("5 €"), "5 ?");
    EXPECT_EQ(db::Utf8ToLatin1("a\xff" "b"), "a?b");
    EXPECT_EQ(db::Utf8ToLatin1("end\xc3"), "end?");
}

TEST(ParameterMarkers, NamedMarkersOutsideLiteralsBecomePositional)
{
    const auto t = db::TranslateParameters(
        "SELECT * FROM T WHERE A = :Par0 AND B = ':Par1' AND \"C:x\" = :par1 -- :Par2\n"
        "AND D = :PAR0 /* :Par3 */ AND E = 'it''s :Par4'");
    EXPECT_EQ(t.text,
              "SELECT * FROM T WHERE A = ? AND B = ':Par1' AND \"C:x\" = ? -- :Par2\n"
              "AND D = ? /* :Par3 */ AND E = 'it''s :Par4'");
    // One entry per question mark, in text order: :Par0, :par1 and :PAR0 give 0, 1, 0, so case is
    // ignored and a name may repeat.
    EXPECT_EQ(t.markerParameter, (std::vector<int>{0, 1, 0}));
}

// A block's body is PSQL, where a colon names one of its own variables: a
// translated ":P0" there would bind a value the block never declared. The
// caller says a text is a block, so a comment before it cannot hide one.
TEST(ParameterMarkers, InsideABlockOnlyQuestionMarksAreParameters)
{
    const std::string block = "/* probe */\n execute  block (P0 INTEGER = ?, Par1 INTEGER = ?) RETURNS (D INTEGER)\n"
                              "AS BEGIN UPDATE T SET A = :P0 WHERE B = :Par1; D = ROW_COUNT; SUSPEND; END";
    const auto t = db::TranslateParameters(block, db::Markers::BlockInputs);
    EXPECT_EQ(t.text, block);
    EXPECT_EQ(t.markerParameter, (std::vector<int>{0, 1}));
    // A statement that merely names a block keeps its markers.
    EXPECT_EQ(db::TranslateParameters("SELECT * FROM EXECUTE_BLOCKS WHERE A = :Par0").text,
              "SELECT * FROM EXECUTE_BLOCKS WHERE A = ?");
    EXPECT_EQ(db::TranslateParameters("EXECUTE PROCEDURE BLOCK_IT :Par0").text, "EXECUTE PROCEDURE BLOCK_IT ?");
}

}  // namespace
