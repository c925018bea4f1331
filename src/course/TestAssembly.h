// What the course model needs of a test configuration to assemble the temporary book that
// plays the test: the books that contribute questions, how many and in which order, the
// test's switches, its time limit, and its certificate and score-dependent jump pages. The
// configurations themselves (".TST" files) belong to the scoring layer, above the course
// model; it installs the loader through which CNavObjArray::BuildTest reads them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "course/NavBookInfo.h"
#include "platform/WinTypes.h"

class CPmtFile;

// Orders in which a test takes the questions of one of its books.
enum TestBookOrder : int { TEST_ORDER_FORWARD = 0, TEST_ORDER_RANDOM = 1, TEST_ORDER_USER_DRIVEN = 2 };

// One book of a test.
class CTestBook {
public:
    // The longest book file or book name a test book keeps; longer texts are cut.
    static constexpr size_t kMaxText = 256;

    CTestBook() = default;
    CTestBook(const CTestBook&) = default;
    CTestBook& operator=(const CTestBook&) = default;
    virtual ~CTestBook() = default;

    int IsIncluded() const { return m_bInclude; }
    void SetInclude(int include) { m_bInclude = include; }
    const std::string& GetBookFile() const { return m_szBookFile; }
    void SetBookFile(const std::string& name) { m_szBookFile = name.substr(0, kMaxText); }
    const std::string& GetBookName() const { return m_szBookName; }
    void SetBookName(const std::string& name) { m_szBookName = name.substr(0, kMaxText); }
    int GetQuestionTotal() const { return m_nQuestionTotal; }
    void SetQuestionTotal(int total) { m_nQuestionTotal = total; }
    int GetToBeAsked() const { return m_nToBeAsked; }
    void SetToBeAsked(int count) { m_nToBeAsked = count; }
    int GetOrder() const { return m_nOrder; }
    void SetOrder(int order) { m_nOrder = order; }

private:
    int m_bInclude = 0;
    std::string m_szBookFile;
    std::string m_szBookName;
    int m_nQuestionTotal = 0;
    int m_nToBeAsked = 0; // 0 = all
    int m_nOrder = TEST_ORDER_FORWARD;
};

// A loaded test configuration as the assembly reads it.
struct TestConfigContents {
    std::string title;
    int restrictToUsers = 0;
    int allowReview = 0;
    int showScoreDialog = 0;
    int testCompleteDialog = 0;
    int questionsLeftDialog = 0;
    int limitTime = 0;
    int limitHours = 0;
    int limitMinutes = 0;
    int limitSeconds = 0;
    std::vector<CTestBook> books;
    std::vector<CNavBookInfo> certificates;
    std::vector<CNavBookInfo> smartJumps;
};

// Reads the named configuration of the container; FALSE when there is none or it is damaged.
using TestConfigLoader =
    std::function<BOOL(CPmtFile* container, const std::string& name, TestConfigContents& out)>;

// Installs the loader and returns the one it replaces. Without one no test can be built.
TestConfigLoader SetTestConfigLoader(TestConfigLoader loader);
BOOL LoadTestConfigContents(CPmtFile* container, const std::string& name, TestConfigContents& out);

// The records a random draw takes from a book's question list, in the order drawn. order holds
// the records 0 ... count - 1 in random order; the draw takes, while fewer than toAsk places are
// used, the first record of the first toAsk places of order that is still in the draw. The
// records around a drawn one of which samePage(record, drawn) holds (the other questions of its
// page) leave the draw then and use up places of their own.
std::vector<int32_t> DrawRandomQuestions(const std::vector<int32_t>& order, int toAsk,
                                         const std::function<bool(int a, int b)>& samePage);

// Messages of the test assembly.
constexpr UINT kTestBookDeletedMessage = 166008;
constexpr UINT kTestHasNoBooksMessage = 166003;
constexpr UINT kTestHasNoQuestionsMessage = 166004;
