// The support files an exported course takes beside its pages, and which user-functions file a
// course can have copied out of the disk into a folder that gets published.

#include "course/HtmlSupport.h"

#include <gtest/gtest.h>

TEST(HtmlSupport, UserFunctionsEntryIsTakenOnlyForAWebPageOrScript)
{
    struct Case {
        const char* file;
        int source;
        const char* entry;  // the first entry's name in the output folder, "" when none
        bool refused;
    };
    const Case cases[] = {
        {"", 0, "userfunctions.htm", false},
        {"/home/author/site/Funcs.HTM", 0, "Funcs.HTM", false},
        {"/home/author/site/funcs.js", 0, "funcs.js", false},
        {"/home/author/site/funcs.asp", 1, "", false},
        {"/home/learner/.ssh/id_rsa", 0, "", true},
        {"/proc/self/environ", 0, "", true},
        {"/home/learner/.config/app/settings.ini", 0, "", true},
        {"/etc/passwd", 1, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto list = HtmlSupportFiles("/res", c.file, c.source, 1);
        const bool hasEntry = *c.entry != '\0';
        EXPECT_EQ(list.size(), hasEntry ? 88u : 87u);
        EXPECT_EQ(list.front().second, hasEntry ? std::string(c.entry) : std::string("info.htm"));
        if (hasEntry && *c.file) {
            EXPECT_EQ(list.front().first, c.file);
        }
        EXPECT_EQ(!RefusedUserFunctionsMessage(c.file, c.source).empty(), c.refused);
    }
}

// The refusal quotes the file by the letters of its name, whether the disk holds it in UTF-8
// or in Latin-1.
TEST(HtmlSupport, RefusalShowsTheLettersOfTheFileName)
{
    for (const char* file :
         {"/home/ana/Kurse f\xC3\xBCr/Einstellungen.ini", "/home/ana/Kurse f\xFCr/Einstellungen.ini"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(RefusedUserFunctionsMessage(file, 0),
                  "The user functions file /home/ana/Kurse f\xFCr/Einstellungen.ini is not a web page or a script: "
                  "it is not copied.");
    }
}
