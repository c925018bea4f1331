/*
 * Checks how a link's address is turned into something the launcher may open, and how a link is
 * saved as a desktop file. The table-driven cases pin the address rule itself; the later tests go
 * through the calls that use it and watch their effects through recorders and a temporary folder.
 * The last test steps the hover and visited states of a link.
 */
#include "app/LinkAddress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Launcher.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestFullDisk.h"

struct AddressCase {
    const char* url;
    const char* opened; // empty: refused
};

class OpenableAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(OpenableAddress, OnlyWebAndMailAddressesOpen)
{
    EXPECT_EQ(OpenableLinkAddress(GetParam().url), GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenableAddress,
    ::testing::Values(AddressCase{"https://www.example.com/a?b=1", "https://www.example.com/a?b=1"},
                      AddressCase{"HTTP://Example.com", "HTTP://Example.com"},
                      AddressCase{"www.example.com", "http://www.example.com"},
                      AddressCase{"example.com:8080/page", "http://example.com:8080/page"},
                      AddressCase{"mailto:someone@example.com", "mailto:someone@example.com"},
                      AddressCase{"file:///etc/passwd", ""}, AddressCase{"javascript:alert(1)", ""},
                      AddressCase{"/usr/bin/xterm", "http:///usr/bin/xterm"}, AddressCase{"http:", ""},
                      AddressCase{"https://a b", ""}, AddressCase{"https://a\nb", ""}, AddressCase{"", ""},
                      AddressCase{"-x", "http://-x"}, AddressCase{"smb://server/share", ""}));

TEST(LinkAddress, OpensOnlyItsOwnAddressAndReportsAFailure)
{
    platform::ScopedMessageRecorder messages;
    platform::ScopedLauncherRecorder launcher;
    EXPECT_TRUE(OpenLinkAddress("www.example.com"));
    // Asserted, because the next check indexes the first request.
    ASSERT_EQ(launcher.Requests().size(), 1u);
    EXPECT_EQ(launcher.Requests()[0].target, "http://www.example.com");

    // A refused address opens nothing at all, not even another address.
    EXPECT_FALSE(OpenLinkAddress("file:///etc/passwd"));
    EXPECT_FALSE(OpenLinkAddress(""));
    EXPECT_EQ(launcher.Requests().size(), 1u);
    // The two refusals add one message each, while the request count stays at 1.
    EXPECT_EQ(messages.Count(), 2u);

    // A launcher failure differs from a refusal: the request is still made, and then the message
    // follows.
    launcher.SetResult(2);
    EXPECT_FALSE(OpenLinkAddress("https://example.com"));
    EXPECT_EQ(launcher.Requests().size(), 2u);
    EXPECT_EQ(messages.Count(), 3u);
}

TEST(LinkAddress, DesktopLinkIsAFreedesktopLinkEntry)
{
    corvanta::testing::TemporaryFolder folder;
    EXPECT_EQ(LinkFileName("Visit a/b: site?"), "Visit a_b_ site_");
    // The result holds no slash and does not begin with a dot, so a link's name cannot lead out of
    // the folder.
    EXPECT_EQ(LinkFileName("../.."), "_..");
    EXPECT_EQ(LinkFileName(""), "Link");
    ASSERT_TRUE(WriteDesktopLink(std::filesystem::path(folder.Path()), "Hallowmere web site", "www.hallowmere.example"));
    std::ifstream in(std::filesystem::path(folder.Path()) / "Hallowmere web site.desktop");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "[Desktop Entry]\nType=Link\nName=Hallowmere web site\nURL=http://www.hallowmere.example\n"
              "Icon=text-html\n");
    // A name cannot start a new key of the entry.
    EXPECT_EQ(DesktopLinkEntry("a\nExec=x", "http://e"),
              "[Desktop Entry]\nType=Link\nName=a Exec=x\nURL=http://e\nIcon=text-html\n");
    EXPECT_FALSE(WriteDesktopLink(std::filesystem::path(folder.Path()), "bad", "file:///etc"));
    EXPECT_FALSE(WriteDesktopLink(std::filesystem::path(folder.Path()) / "missing", "x", "http://e"));
}

TEST(LinkAddress, DesktopLinkOntoAFullDiskLeavesTheEarlierFile)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string earlier = folder.Write("Hallowmere web site.desktop", "the earlier link of the name");
    for (const uint64_t limit : {uint64_t{0}, uint64_t{1}, uint64_t{20}}) {
        SCOPED_TRACE(limit);
        const std::vector<std::string> before = folder.Names();
        // Starts as TRUE so that the check below passes only if the call really returned FALSE.
        BOOL written = TRUE;
        {
            // The inner scope lifts the limit before the folder is read again.
            corvanta::testing::ScopedFullDisk full(limit);
            ASSERT_TRUE(full.IsSet());
            written = WriteDesktopLink(std::filesystem::path(folder.Path()), "Hallowmere web site", "www.hallowmere.example");
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(corvanta::testing::TemporaryFolder::Read(earlier), "the earlier link of the name");
        // Equal name lists show that the failed write left no partial or temporary file behind.
        EXPECT_EQ(folder.Names(), before);
    }
}

TEST(LinkAddress, HoverReturnsToTheStateItCameFrom)
{
    LinkStateMachine link;
    const LinkColours colours;
    EXPECT_EQ(link.Colour(colours), 0xFF0000u);
    link.StartHover();
    EXPECT_EQ(link.Colour(colours), 0x0000FFu);
    // A second start while hovering must not make the hover state the one to return to.
    link.StartHover();
    link.StopHover();
    EXPECT_EQ(link.State(), kLinkNotVisited);
    link.Opened();
    link.StartHover();
    link.StopHover();
    link.StopHover();
    EXPECT_EQ(link.State(), kLinkVisited);
    EXPECT_EQ(link.Colour(colours), 0x800080u);
}
