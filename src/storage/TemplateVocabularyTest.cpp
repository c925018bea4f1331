/*
 * Checks the program's real tables through the public lookups, with no fixtures or test data of
 * their own. The tests pin the order and size of the object types, the fallback for unknown names,
 * the winner among repeated keys, and the pattern of the generated rows. Adding, removing or
 * moving a type or row therefore means updating the expected numbers here.
 */
#include "storage/TemplateVocabulary.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The result can be dereferenced without a check because the program's table isn't empty; an
// unknown type gives the "NULL" table.
const CTemplateVariableTable& Table(const char* type)
{
    return *GetTemplateObjectTable().FindByName(type);
}

TEST(TemplateVocabulary, ObjectTableHoldsTheTwentyFiveTypesInOrder)
{
    uint32_t count = 0;
    const TemplateObjectType* types = GetTemplateObjectTypes(&count);
    // Must stop the test on a mismatch, since the loop uses this count to index the two expected
    // arrays of 25.
    ASSERT_EQ(count, 25u);
    const char* expected[] = {"NULL", "FCNBT", "MC", "MATCH", "TF", "MMC", "ORDER", "FIB",
                              "ESSAY", "MATCH", "RADIO", "TERTEXT", "ACTFEED", "ACTJMP", "BOOK",
                              "VIDEO", "ACTHYPERTXT", "PAGEDATA", "PAGE", "IMAGE", "IMGBKG",
                              "BKGIMG", "GRADIENT", "MARKER", "WEBWIDGET"};
    // The large sizes are sums: 59 is 35 fixed rows plus 24 answers, and 188 is 28 fixed rows plus
    // 5 runs of 32.
    const uint32_t sizes[] = {1, 25, 59, 59, 59, 59, 59, 188, 188, 59, 59, 11, 16,
                              16, 4, 8, 16, 5, 4, 21, 21, 21, 1, 1, 8};
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_STREQ(types[i].typeName, expected[i]) << i;
        EXPECT_EQ(types[i].count, sizes[i]) << expected[i];
    }
}

TEST(TemplateVocabulary, UnknownTypeFallsBackToNullTable)
{
    const CTemplateVariableTable& table = Table("FOO");
    ASSERT_EQ(table.GetCount(), 1u);
    EXPECT_STREQ(table.GetAt(0)->symbolicName, "NULL");
    // Type names compare exactly.
    EXPECT_EQ(&Table("image"), &Table("FOO"));
}

TEST(TemplateVocabulary, MatchFindsTheFirstOfItsTwoEntries)
{
    uint32_t count = 0;
    const TemplateObjectType* types = GetTemplateObjectTypes(&count);
    const CTemplateVariableTable& match = Table("MATCH");
    EXPECT_EQ(match.GetAt(0), &types[3].variables[0]);
    EXPECT_EQ(match.GetCount(), 59u);
}

// Keys 13022, 13023 and 12200 each stand on two rows. By key the earlier one must come back, while
// by name the later one stays reachable with the same key.
TEST(TemplateVocabulary, RepeatedKeysGiveTheEarlierRowAndBothNamesResolve)
{
    const CTemplateVariableTable& question = Table("MC");
    EXPECT_STREQ(question.FindById(13022)->constant, "DC_QUEST_GUID1");
    EXPECT_STREQ(question.FindById(13023)->constant, "DC_QUEST_GUID2");
    EXPECT_STREQ(question.FindById(12200)->constant, "DC_DB_MC_BTN_TEXT");
    const TemplateVariable* random = question.FindByName("DC_QUEST_RANDOM");
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->key, 13022);
    EXPECT_STREQ(random->constant, "DC_QUEST_RANDOM");
    EXPECT_EQ(question.FindByName("ANSWER0")->key, 12200);
    EXPECT_STREQ(Table("FIB").FindById(13022)->symbolicName, "QUEST_GUID1");
}

TEST(TemplateVocabulary, NamesAreCaseSensitive)
{
    EXPECT_EQ(Table("IMAGE").FindByName("xpos"), nullptr);
    EXPECT_NE(Table("IMAGE").FindByName("XPOS"), nullptr);
    // Within a known type, a missing key gives null; only type names have a fallback.
    EXPECT_EQ(Table("IMAGE").FindById(999999), nullptr);
}

// BORDER means key 115 on a button but 10002 on an image, so a name has a meaning only together
// with its type.
TEST(TemplateVocabulary, OneNameMapsToDifferentKeysByType)
{
    struct Case {
        const char* type;
        int32_t key;
    } cases[] = {{"FCNBT", 115}, {"MC", 13001}, {"IMAGE", 10002}, {"BKGIMG", 10002}};
    for (const Case& c : cases)
        EXPECT_EQ(Table(c.type).FindByName("BORDER")->key, c.key) << c.type;
}

TEST(TemplateVocabulary, NumberedRunsFollowTheirPattern)
{
    const CTemplateVariableTable& question = Table("RADIO");
    // Index 58 is the last of 59 rows, hence answer 23 with key 12200 + 23 = 12223.
    const TemplateVariable* last = question.GetAt(58);
    EXPECT_EQ(last->key, 12223);
    EXPECT_STREQ(last->constant, "DC_MC_ANSWER23");
    EXPECT_STREQ(last->symbolicName, "ANSWER23");
    EXPECT_EQ(last->type, TEMPLATE_TYPE_PCH);

    const CTemplateVariableTable& fillIn = Table("ESSAY");
    struct Case {
        const char* name;
        int32_t key;
        const char* constant;
        uint32_t type;
    } cases[] = {
        {"ANSWER31", 9131, "DC_DB_FIB_ANSWER31", TEMPLATE_TYPE_PCH},
        {"POINTS0", 9200, "DC_DB_FIB_POINTS0", TEMPLATE_TYPE_INT},
        {"ANSWERTYPE7", 9707, "DC_DB_FIB_ANSWERTYPE7", TEMPLATE_TYPE_INT},
        {"DATE12", 9812, "DC_DB_FIB_ANSWER_DATE12", TEMPLATE_TYPE_INT},
        {"RAND31", 9931, "DC_DB_FIB_ANSWER_RAND31", TEMPLATE_TYPE_INT},
    };
    for (const Case& c : cases) {
        const TemplateVariable* v = fillIn.FindByName(c.name);
        // Stops before the row is used, so a missing name is reported and does not crash the test.
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->key, c.key);
        EXPECT_STREQ(v->constant, c.constant);
        EXPECT_EQ(v->type, c.type);
    }
}

TEST(TemplateVocabulary, ReaderBlockTables)
{
    EXPECT_EQ(GetCourseTemplateVariables().FindByName("COURSENAME")->key, 100);
    EXPECT_EQ(GetBookTemplateVariables().GetCount(), 4u);
    EXPECT_EQ(GetPageTemplateVariables().FindById(202)->type, TEMPLATE_TYPE_INT);
    EXPECT_STREQ(TemplateVariableTypeName(TEMPLATE_TYPE_BYTEARRAY), "BYTEARRAY");
    // 42 lies beyond the six known types and must give the empty string, not a null pointer.
    EXPECT_STREQ(TemplateVariableTypeName(42), "");
}

}  // namespace
