// Feeds arbitrary bytes to the course login: the bytes up to the first 0xFF byte are the
// course's "login_config.txt", up to the next its "login.txt", and the lines of the rest are
// what the learner types. Every field of every line is read, the login form is opened and its
// OK pressed against the user list, and the two login pages load what the course holds.
#include <cstdint>
#include <string>
#include <vector>

#include "app/CourseWriting.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "scoring/InternalFiles.h"
#include "scoring/LoginForm.h"
#include "scoring/LoginList.h"
#include "scoring/LoginPages.h"
#include "storage/PmtFile.h"

using namespace corvanta::testing;

namespace {

std::vector<std::string> Split(const std::string& text, char separator, size_t parts)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (pieces.size() + 1 < parts) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos)
            break;
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    pieces.push_back(start <= text.size() ? text.substr(start) : std::string());
    pieces.resize(parts);
    return pieces;
}

struct Course {
    explicit Course(const std::string& path)
    {
        CoursePlan plan;
        plan.books.push_back({"MAIN.NAV", 1, "Main", {{"Only"}}});
        WriteCourseFile(path, plan);
        container.Open(path, TRUE);
        container.LoadTables();
    }
    CPmtFile container;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TemporaryRegistry registry;
    static TemporaryFolder folder;
    static ScopedEnvironment dataHome("XDG_DATA_HOME", folder.Path());
    static Course course(folder / "login.aqc");
    platform::ScopedMessageRecorder messages;
    const std::vector<std::string> parts = Split(std::string(reinterpret_cast<const char*>(data), size), '\xFF', 3);

    CLoginList config;
    CLoginList users;
    SplitTextLines(parts[0], config);
    SplitTextLines(parts[1], users);
    for (const CLoginList* list : {&config, &users})
        for (int line = 0; line < static_cast<int>(list->size()) && line < 64; ++line)
            for (int field = 0; field <= kLoginFieldCount; ++field)
                list->GetField(line, field);
    LoginValues entered;
    const std::vector<std::string> typed = Split(parts[2], '\n', kLoginFieldCount);
    for (int i = 0; i < kLoginFieldCount; ++i)
        entered[static_cast<size_t>(i)] = typed[static_cast<size_t>(i)];
    IsUserListedIn(users, config, entered);

    WriteWholeInternalFile(&course.container, kLoginConfigFile, parts[0]);
    WriteWholeInternalFile(&course.container, kLoginUsersFile, parts[1]);
    for (BOOL restrict : {FALSE, TRUE}) {
        CLoginForm form;
        form.m_pPmtFile = &course.container;
        form.m_bRestrictToUsers = restrict;
        if (form.Open() != CLoginForm::kShowForm)
            continue;
        for (int i = 0; i < kLoginFieldCount; ++i) {
            form.GetRow(i);
            form.m_values[static_cast<size_t>(i)] = entered[static_cast<size_t>(i)];
            form.OnChangeField();
        }
        form.OnOK();
    }
    CLoginUsersPageModel usersPage;
    usersPage.m_pPmtFile = &course.container;
    usersPage.OnInitDialog();
    usersPage.OnLast();
    CLoginConfigPageModel configPage;
    configPage.m_pPmtFile = &course.container;
    configPage.LoadFromConfig();
    return 0;
}
