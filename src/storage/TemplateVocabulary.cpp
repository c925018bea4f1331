/*
 * Builds the fixed tables that tie a symbolic name in template text to a chunk variable key and
 * its value type, and answers lookups in them. Most rows are constant arrays; the question and
 * fill-in tables are vectors, because numbered answer rows are generated behind a fixed head.
 * MakeType wraps the rows of one type, ObjectTypes lists the types in a fixed order, and
 * CTemplateObjectTable lays one view over each. Nothing below the vectors copies a row: types and
 * views hold plain pointers, so the rows must stay in place for the whole run. Function-local
 * statics build the generated parts on first use, each pulling in what it depends on.
 */
#include "storage/TemplateVocabulary.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Short aliases keep the rows below to one line each; the values are the enum's, so
// TemplateVariableTypeName can turn them back into text.
constexpr uint32_t INT = TEMPLATE_TYPE_INT;
constexpr uint32_t PCH = TEMPLATE_TYPE_PCH;
constexpr uint32_t DOUBLE = TEMPLATE_TYPE_DOUBLE;
constexpr uint32_t BYTEARRAY = TEMPLATE_TYPE_BYTEARRAY;

const TemplateVariable kCourseVariables[] = {
    {100, "DC_COURSE_NAME", PCH, "COURSENAME"},
};

// The order of rows matters only where a key or a symbolic name repeats within one table, since
// both lookups scan from the front. Here each key and name occurs once.
const TemplateVariable kBookVariables[] = {
    {50001, "DC_NAV_NEW_PAGE_ID", INT, "NEW_PAGE_ID"},
    {50003, "DC_NAV_ORG_BOOK_ID", INT, "ORG_BOOK_ID"},
    {50004, "DC_NAV_NAME", PCH, "NAME"},
    {50005, "DC_NAV_AUTO_CHAPTER_NAMING", INT, "AUTO_CHAPTER_NAMING"},
};

// Serves both the "PAGE" object type and GetPageTemplateVariables, so a row added here shows up in
// both.
const TemplateVariable kPageVariables[] = {
    {203, "DC_PG_NAME", PCH, "PAGE_NAME"},
    {5, "DC_TEMPLATE_NAME", PCH, "TEMPLATE_NAME"},
    {6, "DC_TEMPLATE_THUMBNAIL", PCH, "TEMPLATE_THUMBNAIL"},
    {202, "DC_PG_BKG_COLOR", INT, "PAGE_BKG_COLOR"},
};

// The fallback table for unknown type names. Its one row has key 0, so FindById(0) on it returns
// this row and not null.
const TemplateVariable kNullVariables[] = {
    {0, "NULL", INT, "NULL"},
};

// The rows of the page table plus PAGE_HARD_ID. The two arrays are separate, so a change to a
// shared row has to be made in both.
const TemplateVariable kPageDataVariables[] = {
    {5, "DC_TEMPLATE_NAME", PCH, "TEMPLATE_NAME"},
    {7, "PAGE_HARD_ID", INT, "PAGE_HARD_ID"},
    {203, "DC_PG_NAME", PCH, "PAGE_NAME"},
    {6, "DC_TEMPLATE_THUMBNAIL", PCH, "TEMPLATE_THUMBNAIL"},
    {202, "DC_PG_BKG_COLOR", INT, "PAGE_BKG_COLOR"},
};

// Keys 0 to 3 are the position and size rows, so zero is a valid key. A caller must test the
// returned pointer for null, not the key for zero.
const TemplateVariable kButtonVariables[] = {
    {0, "DC_APP_XPOS", INT, "XPOS"},
    {1, "DC_APP_YPOS", INT, "YPOS"},
    {2, "DC_APP_WIDTH", INT, "WIDTH"},
    {3, "DC_APP_HEIGHT", INT, "HEIGHT"},
    {113, "DC_FB_SHOW_IN_READER", INT, "READERSHOW"},
    {26, "DC_FB_FACE_IMAGE", PCH, "IMAGE"},
    {116, "DC_FB_FACE_TEXT", PCH, "TEXT"},
    {115, "DC_FB_BORDER", INT, "BORDER"},
    {1401, "DC_TER_TEXT_DATA", BYTEARRAY, "TERTEXT"},
    {120, "DC_FB_BKG_COLOR", INT, "BGCOLOR"},
    {117, "DC_FB_TIP_TEXT", PCH, "TIPTEXT"},
    {27, "DC_FB_FACE_IMAGE_FOCUS", PCH, "ROLLIMAGE"},
    {118, "DC_FB_LOGFONT", BYTEARRAY, "LOGFONT"},
    {25, "DC_APP_MEDIA", PCH, "MEDIA"},
    {14000, "DC_ACTION_FUNCTION", INT, "FUNCTION"},
    {14001, "DC_ACTION_START", INT, "START"},
    {14002, "DC_ACTION_DURATION", INT, "DURATION"},
    {14003, "DC_ACTION_RESET", INT, "RESET"},
    {14004, "DC_ACTION_JUMP_BOOK_ID", INT, "BOOK_ID"},
    {14005, "DC_ACTION_JUMP_RANDOM", INT, "BOOK_RANDOM"},
    {14006, "DC_ACTION_JUMP_TIME", INT, "BOOK_TIME"},
    {14009, "DC_ACTION_JUMP_SCOPE", INT, "SCOPE"},
    {14008, "DC_ACTION_NAV_OBJECT", PCH, "NAV_OBJECT"},
    {14010, "DC_ACTION_LINK_QUESTION", PCH, "LINK_QUESTION"},
    {14011, "DC_ACTION_LINK_ANSWER", PCH, "LINK_ANSWER"},
};

const TemplateVariable kTextBoxVariables[] = {
    {15001, "DC_EDITOR_TOOLBAR", INT, "TOOLBAR"},
    {15002, "DC_EDITOR_STATRIBBON", INT, "STATRIBBON"},
    {15003, "DC_EDITOR_RULER", INT, "RULER"},
    {15004, "DC_EDITOR_BKG_COLOR", INT, "BKG_COLOR"},
    {15005, "DC_EDITOR_TRANSPARENT", INT, "TRANSPARENT"},
    {15007, "DC_EDITOR_RTF_IMPORT", PCH, "RTF"},
    {1401, "DC_TER_TEXT_DATA", BYTEARRAY, "TERTEXT"},
    {0, "DC_APP_XPOS", INT, "XPOS"},
    {1, "DC_APP_YPOS", INT, "YPOS"},
    {2, "DC_APP_WIDTH", INT, "WIDTH"},
    {3, "DC_APP_HEIGHT", INT, "HEIGHT"},
};

// Shared by "ACTFEED", "ACTJMP" and "ACTHYPERTXT". Several keys are spelled differently here than
// in the button table: 14004 is JUMP_BOOK_ID here and BOOK_ID there, so a symbolic name has to be
// looked up in the table of its own object type.
const TemplateVariable kActionVariables[] = {
    {25, "DC_APP_MEDIA", PCH, "MEDIA"},
    {50, "DC_SUBCHUNK_ID", INT, "SUBCHUNK_ID"},
    {14000, "DC_ACTION_FUNCTION", INT, "FUNCTION"},
    {14001, "DC_ACTION_START", INT, "START"},
    {14002, "DC_ACTION_DURATION", INT, "DURATION"},
    {14003, "DC_ACTION_RESET", INT, "RESET"},
    {14004, "DC_ACTION_JUMP_BOOK_ID", INT, "JUMP_BOOK_ID"},
    {14005, "DC_ACTION_JUMP_RANDOM", INT, "JUMP_RANDOM"},
    {14006, "DC_ACTION_JUMP_TIME", INT, "JUMP_TIME"},
    {14009, "DC_ACTION_JUMP_SCOPE", INT, "JUMP_SCOPE"},
    {14008, "DC_ACTION_NAV_OBJECT", INT, "NAV_OBJECT"},
    {14010, "DC_ACTION_LINK_QUESTION", PCH, "LINK_QUESTION"},
    {14011, "DC_ACTION_LINK_ANSWER", PCH, "LINK_ANSWER"},
    {1401, "DC_TER_TEXT_DATA", BYTEARRAY, "TERTEXT"},
    {8, "DC_PAGE_HARD_ID_SCOPE", INT, "JMPSCOPE"},
    {7, "PAGE_HARD_ID", INT, "PAGE_HARD_ID"},
};

const TemplateVariable kVideoVariables[] = {
    {25, "DC_APP_MEDIA", PCH, "MEDIA"},
    {0, "DC_APP_XPOS", INT, "XPOS"},
    {1, "DC_APP_YPOS", INT, "YPOS"},
    {2, "DC_APP_WIDTH", INT, "WIDTH"},
    {3, "DC_APP_HEIGHT", INT, "HEIGHT"},
    {11010, "DC_VIDEO_LOOP", INT, "LOOP"},
    {11008, "DC_VIDEO_AUTOPLAY", INT, "AUTOPLAY"},
    {11003, "DC_VIDEO_PLAYBAR", INT, "PLAYBAR"},
};

// Shared by "IMAGE", "IMGBKG" and "BKGIMG". The constants of keys 0 to 3 differ from those in the
// button table, yet the symbolic names XPOS, YPOS, WIDTH and HEIGHT are the same.
const TemplateVariable kImageVariables[] = {
    {0, "DC_APP_DB_XPOS", INT, "XPOS"},
    {1, "DC_APP_DB_YPOS", INT, "YPOS"},
    {2, "DC_APP_DB_WIDTH", INT, "WIDTH"},
    {3, "DC_APP_DB_HEIGHT", INT, "HEIGHT"},
    {25, "DC_APP_MEDIA", PCH, "MEDIA"},
    {4, "DC_APP_DB_WINDOW_STATE", INT, "WINDOW_STATE"},
    {10002, "DC_IMG_BORDER", INT, "BORDER"},
    {10003, "DC_IMG_STRETCHMODE", INT, "STRETCHMODE"},
    {10004, "DC_IMG_SCALEMODE", INT, "SCALEMODE"},
    {10005, "DC_IMG_CENTERMODE", INT, "CENTERMODE"},
    {10006, "DC_IMG_ASPECTMODE", INT, "ASPECTMODE"},
    {10007, "DC_IMG_TILEMODE", INT, "TILEMODE"},
    {10008, "DC_IMG_AUTOPLAY", INT, "AUTOPLAY"},
    {10009, "DC_IMG_AUTORESIZE", INT, "AUTORESIZE"},
    {10010, "DC_IMG_LOOP", INT, "LOOP"},
    {19001, "DC_TM_COUNT", INT, "COUNT"},
    {200000, "DC_TRANSITION", DOUBLE, "DC_TRANSITION"},
    {200001, "DC_TRANSITION_EFFECT", INT, "TRANSITION_EFFECT"},
    {200002, "DC_TRANSITION_DIRECTION", INT, "TRANSITION_DIRECTION"},
    {200004, "DC_TRANSITION_RANDOM", INT, "TRANSITION_RANDOM"},
    {10100, "DC_IMG_HOTSPOTS", BYTEARRAY, "HOTSPOTS"},
};

const TemplateVariable kGradientVariables[] = {
    {17001, "DC_GRADIENT_COLOR", INT, "COLOR"},
};

const TemplateVariable kMarkerVariables[] = {
    {50, "DC_SUBCHUNK_ID", INT, "SUBCHUNK_ID"},
};

// Apart from GEN_DIV, the rows are byte arrays, the name included, whereas the name rows of books
// and pages are PCH.
const TemplateVariable kWidgetVariables[] = {
    {207001, "DC_WEB_WIDGET_BODY", BYTEARRAY, "BODY"},
    {207002, "DC_WEB_WIDGET_HEAD", BYTEARRAY, "HEAD"},
    {207003, "DC_WEB_WIDGET_NAME", BYTEARRAY, "NAME"},
    {207004, "DC_WEB_WIDGET_LOAD", BYTEARRAY, "LOAD"},
    {207005, "DC_WEB_WIDGET_UNLOAD", BYTEARRAY, "UNLOAD"},
    {207006, "DC_WEB_WIDGET_GENERATE_DIV", INT, "GEN_DIV"},
    {207007, "DC_WEB_WIDGET_TOP", BYTEARRAY, "TOP"},
    {207008, "DC_WEB_WIDGET_DESCRIPTION", BYTEARRAY, "DESCRIPTION"},
};

// The fixed head of the question table; the answer rows follow it (QuestionVariables).
const TemplateVariable kQuestionHead[] = {
    {0, "DC_APP_DB_XPOS", INT, "XPOS"},
    {1, "DC_APP_DB_YPOS", INT, "YPOS"},
    {2, "DC_APP_DB_WIDTH", INT, "WIDTH"},
    {3, "DC_APP_DB_HEIGHT", INT, "HEIGHT"},
    {13002, "DC_QUEST_ID", INT, "QUESTION_ID"},
    {13016, "DC_QUEST_LOGFONT", BYTEARRAY, "DC_QUEST_LOGFONT"},
    {12200, "DC_DB_MC_BTN_TEXT", PCH, "DC_DB_MC_BTN_TEXT"},
    {13008, "DC_QUEST_NAME", PCH, "DC_QUEST_NAME"},
    {13003, "DC_QUEST_VERSION", INT, "QUESTION_VERSION"},
    {13004, "DC_QUEST_SIZE", INT, "QUESTION_SIZE"},
    {13005, "DC_QUEST_DATE", INT, "QUESTION_DATE"},
    {13017, "DC_QUEST_RANDOM_ID", INT, "QUESTION_RANDOM_ID"},
    {13018, "DC_QUEST_HIDDEN_WND", INT, "HIDDEN"},
    {13006, "DC_QUEST_CATEGORY", INT, "CATEGORY"},
    {13007, "DC_QUEST_NAME_SIZE", INT, "NAME_SIZE"},
    {13001, "DC_QUEST_BORDER", INT, "BORDER"},
    {13012, "DC_QUEST_RETRY_TYPE", INT, "RETRY_TYPE"},
    {13015, "DC_QUEST_FONT_COLOR", INT, "FONT_COLOR"},
    {12002, "DC_DB_MC_COLUMNS", INT, "DC_DB_MC_COLUMNS"},
    {12003, "DC_DB_MC_ANSWERS", INT, "ANSWERCOUNT"},
    {12001, "DC_DB_MC_ORDERED", INT, "DC_DB_MC_ORDERED"},
    {12005, "DC_DB_MC_RANDOMIZED", INT, "DC_DB_MC_RANDOMIZED"},
    {12004, "DC_DB_MC_TYPE", INT, "DC_DB_MC_TYPE"},
    {12100, "DC_DB_MC_BTN_POINTS", INT, "DC_DB_MC_BTN_POINTS"},
    {12300, "DC_DB_MC_ANSWER_TYPE", INT, "DC_DB_MC_ANSWER_TYPE"},
    {12700, "DC_DB_MC_ANSWER_DATE", INT, "DC_DB_MC_ANSWER_DATE"},
    {12800, "DC_DB_MC_ANSWER_RAND", INT, "DC_DB_MC_ANSWER_RAND"},
    {302, "DC_DB_TRANSPARENT", INT, "DC_DB_TRANSPARENT"},
    {13009, "DC_QUEST_BOOKID", INT, "DC_QUEST_BOOKID"},
    {13022, "DC_QUEST_GUID1", INT, "DC_QUEST_GUID1"},
    {13023, "DC_QUEST_GUID2", INT, "DC_QUEST_GUID2"},
    {13022, "DC_QUEST_RANDOM", INT, "DC_QUEST_RANDOM"},
    {13023, "DC_QUEST_TIME", INT, "DC_QUEST_TIME"},
    {13013, "DC_QUEST_RETRIES", INT, "RETRIES"},
    {13014, "DC_QUEST_USE_FONT", INT, "USE_FONT"},
};

// Holds 28 rows; FillInVariables adds five runs of 32, which makes 188. Many keys also stand in
// the question head but under other symbolic names: 13008 is QUEST_NAME here and DC_QUEST_NAME
// there. Keys 13022 and 13023 each stand twice, so a search by key gives the GUID rows, while
// QUEST_RANDOM and QUEST_TIME are reached by name.
const TemplateVariable kFillInHead[] = {
    {0, "DC_APP_DB_XPOS", INT, "XPOS"},
    {1, "DC_APP_DB_YPOS", INT, "YPOS"},
    {2, "DC_APP_DB_WIDTH", INT, "WIDTH"},
    {3, "DC_APP_DB_HEIGHT", INT, "HEIGHT"},
    {13016, "DC_QUEST_LOGFONT", BYTEARRAY, "LOGFONT"},
    {13002, "DC_QUEST_ID", INT, "QUESTION_ID"},
    {13008, "DC_QUEST_NAME", PCH, "QUEST_NAME"},
    {13003, "DC_QUEST_VERSION", INT, "QUESTION_VERSION"},
    {13004, "DC_QUEST_SIZE", INT, "QUESTION_SIZE"},
    {13005, "DC_QUEST_DATE", INT, "QUESTION_DATE"},
    {13017, "DC_QUEST_RANDOM_ID", INT, "QUESTION_RANDOM_ID"},
    {13006, "DC_QUEST_CATEGORY", INT, "CATEGORY"},
    {13009, "DC_QUEST_BOOKID", INT, "QUEST_BOOKID"},
    {13022, "DC_QUEST_GUID1", INT, "QUEST_GUID1"},
    {13023, "DC_QUEST_GUID2", INT, "QUEST_GUID2"},
    {13022, "DC_QUEST_RANDOM", INT, "QUEST_RANDOM"},
    {13023, "DC_QUEST_TIME", INT, "QUEST_TIME"},
    {13014, "DC_QUEST_USE_FONT", INT, "USE_FONT"},
    {13007, "DC_QUEST_NAME_SIZE", INT, "NAME_SIZE"},
    {13018, "DC_QUEST_HIDDEN_WND", INT, "HIDDEN"},
    {13001, "DC_QUEST_BORDER", INT, "BORDER"},
    {13012, "DC_QUEST_RETRY_TYPE", INT, "RETRY_TYPE"},
    {13015, "DC_QUEST_FONT_COLOR", INT, "FONT_COLOR"},
    {13013, "DC_QUEST_RETRIES", INT, "RETRIES"},
    {13019, "DC_QUEST_EDITION", INT, "EDITION"},
    {9600, "DC_DB_FIB_PASSWORD", INT, "PASSWORD"},
    {9601, "DC_DB_FIB_WILDCARD", INT, "WILDCARD"},
    {302, "DC_DB_TRANSPARENT", INT, "TRANSPARENT"},
};

TemplateVariable MakeVariable(int32_t key, const char* constant, uint32_t type, const char* name)
{
    // Starting from a zeroed row leaves no stray bytes behind the copied texts.
    TemplateVariable v{};
    v.key = key;
    // snprintf cuts a text at 39 characters and always ends it with a null, so an overlong name
    // would be shortened silently and then no longer match in FindByName.
    std::snprintf(v.constant, sizeof v.constant, "%s", constant);
    v.type = type;
    std::snprintf(v.symbolicName, sizeof v.symbolicName, "%s", name);
    return v;
}

// A run of numbered rows: key base + n, constant and symbolic name with n appended.
void AppendRun(std::vector<TemplateVariable>& rows, int count, int32_t baseKey,
               const char* constant, uint32_t type, const char* name)
{
    // As large as the fields of TemplateVariable, so a text that fits here is not cut again in
    // MakeVariable. The longest generated one, DC_DB_FIB_ANSWER_RAND31, has 23 characters.
    char constantText[40];
    char nameText[40];
    // Numbering starts at 0, so a run of 24 from 12200 ends with key 12223 and the name ANSWER23.
    for (int n = 0; n < count; ++n) {
        std::snprintf(constantText, sizeof constantText, "%s%d", constant, n);
        std::snprintf(nameText, sizeof nameText, "%s%d", name, n);
        rows.push_back(MakeVariable(baseKey + n, constantText, type, nameText));
    }
}

// The 35 head rows followed by 24 answers, 59 in all. MakeType keeps the address of the vector's
// storage, which is why the vector is const and static: growing or destroying it would leave the
// object types pointing at freed memory.
const std::vector<TemplateVariable>& QuestionVariables()
{
    static const std::vector<TemplateVariable> rows = [] {
        std::vector<TemplateVariable> r(std::begin(kQuestionHead), std::end(kQuestionHead));
        // ANSWER0 gets key 12200, which the head already uses for DC_DB_MC_BTN_TEXT. Because the
        // run comes after the head, a search by key finds the button text, and ANSWER0 is reached
        // by name only.
        AppendRun(r, 24, 12200, "DC_MC_ANSWER", PCH, "ANSWER");
        return r;
    }();
    return rows;
}

// Built once and kept in place, for the same reason as QuestionVariables.
const std::vector<TemplateVariable>& FillInVariables()
{
    static const std::vector<TemplateVariable> rows = [] {
        std::vector<TemplateVariable> r(std::begin(kFillInHead), std::end(kFillInHead));
        // Each run takes 32 keys from its base, for example 9100 to 9131, so the runs overlap
        // neither each other nor the head's 9600 and 9601. A longer run must keep clear of the
        // next base.
        AppendRun(r, 32, 9100, "DC_DB_FIB_ANSWER", PCH, "ANSWER");
        AppendRun(r, 32, 9200, "DC_DB_FIB_POINTS", INT, "POINTS");
        AppendRun(r, 32, 9700, "DC_DB_FIB_ANSWERTYPE", INT, "ANSWERTYPE");
        AppendRun(r, 32, 9800, "DC_DB_FIB_ANSWER_DATE", INT, "DATE");
        AppendRun(r, 32, 9900, "DC_DB_FIB_ANSWER_RAND", INT, "RAND");
        return r;
    }();
    return rows;
}

// Takes the array by reference so that its length N is deduced and cannot disagree with the rows.
// Only the pointer is stored, so the array must have static storage.
template <size_t N>
TemplateObjectType MakeType(const char* name, const TemplateVariable (&rows)[N])
{
    TemplateObjectType t{};
    std::snprintf(t.typeName, sizeof t.typeName, "%s", name);
    t.variables = rows;
    t.count = static_cast<uint32_t>(N);
    return t;
}

// The same for generated rows. The count is taken at this moment, so the vector must be complete
// before it is passed in.
TemplateObjectType MakeType(const char* name, const std::vector<TemplateVariable>& rows)
{
    TemplateObjectType t{};
    std::snprintf(t.typeName, sizeof t.typeName, "%s", name);
    t.variables = rows.data();
    t.count = static_cast<uint32_t>(rows.size());
    return t;
}

// The list of types in table order. "NULL" has to stay first, because
// CTemplateObjectTable::FindByName falls back to index 0 for a name it doesn't know.
const std::vector<TemplateObjectType>& ObjectTypes()
{
    static const std::vector<TemplateObjectType> types = [] {
        // Fetching both vectors here completes them before the types that point into them. Statics
        // are destroyed in reverse order of completion, so the types also go before the rows at
        // exit.
        const auto& question = QuestionVariables();
        const auto& fillIn = FillInVariables();
        return std::vector<TemplateObjectType>{
            MakeType("NULL", kNullVariables),
            MakeType("FCNBT", kButtonVariables),
            MakeType("MC", question),
            MakeType("MATCH", question),
            MakeType("TF", question),
            MakeType("MMC", question),
            MakeType("ORDER", question),
            MakeType("FIB", fillIn),
            MakeType("ESSAY", fillIn),
            MakeType("MATCH", question),
            MakeType("RADIO", question),
            MakeType("TERTEXT", kTextBoxVariables),
            MakeType("ACTFEED", kActionVariables),
            MakeType("ACTJMP", kActionVariables),
            MakeType("BOOK", kBookVariables),
            MakeType("VIDEO", kVideoVariables),
            MakeType("ACTHYPERTXT", kActionVariables),
            MakeType("PAGEDATA", kPageDataVariables),
            MakeType("PAGE", kPageVariables),
            MakeType("IMAGE", kImageVariables),
            MakeType("IMGBKG", kImageVariables),
            MakeType("BKGIMG", kImageVariables),
            MakeType("GRADIENT", kGradientVariables),
            MakeType("MARKER", kMarkerVariables),
            MakeType("WEBWIDGET", kWidgetVariables),
        };
    }();
    return types;
}

// Makes a view directly over a constant array, for the blocks that are read without going through
// the object-type table.
template <size_t N>
CTemplateVariableTable TableOf(const TemplateVariable (&rows)[N])
{
    return CTemplateVariableTable(rows, static_cast<uint32_t>(N));
}

}  // namespace

const char* TemplateVariableTypeName(uint32_t type)
{
    // Indexed by the enum value, so the order must follow TemplateVariableType: 5 gives
    // "BYTEARRAY", and 6 or more gives the empty string.
    static const char* const names[] = {"INT", "PCH", "SUBCHUNK", "DOUBLE", "BOOL", "BYTEARRAY"};
    return type < std::size(names) ? names[type] : "";
}

// A null pointer forces the count to zero, so the searches and GetAt never touch the missing rows.
CTemplateVariableTable::CTemplateVariableTable(const TemplateVariable* entries, uint32_t count)
    : m_pEntries(entries), m_nCount(entries ? count : 0)
{
}

const TemplateVariable* CTemplateVariableTable::FindByName(std::string_view name) const
{
    for (uint32_t i = 0; i < m_nCount; ++i) {
        // Compares whole strings, so ANSWER1 does not match ANSWER10, and a view that is not
        // null-terminated works too.
        if (name == m_pEntries[i].symbolicName)
            return &m_pEntries[i];
    }
    return nullptr;
}

const TemplateVariable* CTemplateVariableTable::FindById(int32_t key) const
{
    for (uint32_t i = 0; i < m_nCount; ++i) {
        if (m_pEntries[i].key == key)
            return &m_pEntries[i];
    }
    return nullptr;
}

// The count is initialised before the array that is sized by it; this depends on the order in
// which the members are declared, so keep m_nCount ahead of m_pTables. The type array is borrowed
// and must outlive this object.
CTemplateObjectTable::CTemplateObjectTable(const TemplateObjectType* types, uint32_t count)
    : m_pTypes(types), m_nCount(types ? count : 0), m_pTables(new CTemplateVariableTable[m_nCount])
{
    for (uint32_t i = 0; i < m_nCount; ++i)
        m_pTables[i] = CTemplateVariableTable(m_pTypes[i].variables, m_pTypes[i].count);
}

CTemplateObjectTable::~CTemplateObjectTable()
{
    // Only the views belong to this object; the types and rows they point at stay untouched.
    delete[] m_pTables;
}

const CTemplateVariableTable* CTemplateObjectTable::FindByName(std::string_view typeName) const
{
    // Without this check an empty table would reach the fallback below and hand out the address of
    // an element that doesn't exist.
    if (m_nCount == 0)
        return nullptr;
    for (uint32_t i = 0; i < m_nCount; ++i) {
        if (typeName == m_pTypes[i].typeName)
            return &m_pTables[i];
    }
    // An unknown name yields the first table, not null, so a caller can't detect a misspelt type
    // by a null test.
    return &m_pTables[0];
}

// The array stays valid until the statics are destroyed at exit. The count may be left out by
// passing null.
const TemplateObjectType* GetTemplateObjectTypes(uint32_t* count)
{
    const auto& types = ObjectTypes();
    if (count)
        *count = static_cast<uint32_t>(types.size());
    return types.data();
}

// The view is returned by value; it is only a pointer and a count, and the rows behind it are
// static.
CTemplateVariableTable GetCourseTemplateVariables()
{
    return TableOf(kCourseVariables);
}

CTemplateVariableTable GetBookTemplateVariables()
{
    return TableOf(kBookVariables);
}

CTemplateVariableTable GetPageTemplateVariables()
{
    return TableOf(kPageVariables);
}

const CTemplateObjectTable& GetTemplateObjectTable()
{
    // The class can't be copied or moved, so the lambda must return the freshly constructed object
    // directly. Putting it into a named local first would not compile.
    static const CTemplateObjectTable table = [] {
        uint32_t count = 0;
        const TemplateObjectType* types = GetTemplateObjectTypes(&count);
        return CTemplateObjectTable(types, count);
    }();
    return table;
}
