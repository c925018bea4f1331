#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/KestrinApp.h"
#include "platform/TestFolder.h"

using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

TEST(KestrinMediaCache, CourseCacheIsAPrivateFolderOfTheUsersCache)
{
    TemporaryFolder cacheHome;
    TemporaryFolder courses;
    ScopedEnvironment environment("XDG_CACHE_HOME", cacheHome.Path());

    const std::string first = ChooseMediaCacheFolder(courses / "a/Tour.aqc", false);
    const std::string second = ChooseMediaCacheFolder(courses / "b/Tour.aqc", false);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.rfind(cacheHome.Path() + "/", 0), 0u) << first;
    EXPECT_NE(first, second); // two courses of one name never share their copies
    struct stat st {};
    ASSERT_EQ(::stat(first.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ChooseMediaCacheFolder(courses / "a/Tour.aqc", false), first);
}
