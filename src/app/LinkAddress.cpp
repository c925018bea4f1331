/*
 * Decides which addresses may be opened, hands them to the desktop or writes them as link files,
 * and keeps a link's hover and visited state. Opening and writing both pass the raw text through
 * OpenableLinkAddress first and stop when it comes back empty. Opening reports a failure in a
 * message box, while writing only returns FALSE. The link state is independent of the addresses
 * and is turned into a colour on request.
 */
#include "app/LinkAddress.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/Launcher.h"
#include "platform/ReplacementFile.h"
#include "platform/TextEncoding.h"
#include "storage/MessageBox.h"

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string OpenableLinkAddress(const std::string& url)
{
    if (url.empty())
        return {};
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F)
            return {};
    }
    const size_t colon = url.find(':');
    bool hasScheme = colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(url[0]));
    for (size_t i = 0; hasScheme && i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        hasScheme = std::isalnum(c) || c == '+' || c == '-' || c == '.';
    }
    // "host:8080/page" names a port, not a scheme.
    if (hasScheme && colon + 1 < url.size() && std::isdigit(static_cast<unsigned char>(url[colon + 1])) &&
        Lower(url.substr(0, colon)) != "mailto")
        hasScheme = false;
    // mailto is spared the digit test above because a mail address may begin with a digit, as in
    // "mailto:7@host".
    if (!hasScheme)
        return "http://" + url;
    const std::string scheme = Lower(url.substr(0, colon));
    if (scheme == "http" || scheme == "https") {
        if (url.compare(colon + 1, 2, "//") != 0 || url.size() <= colon + 3)
            return {};
        return url;
    }
    if (scheme == "mailto")
        return url.size() > colon + 1 ? url : std::string();
    return {};
}

BOOL OpenLinkAddress(const std::string& url)
{
    const std::string address = OpenableLinkAddress(url);
    if (address.empty()) {
        MLMessageBoxF(0, MB_OK | MB_ICONEXCLAMATION, "Cannot open the address \"%s\".", url.c_str());
        return FALSE;
    }
    if (const int error = platform::GetLauncher().OpenWithDesktop(address)) {
        MLMessageBoxF(0, MB_OK | MB_ICONEXCLAMATION, "Cannot open the address \"%s\".\n%s", address.c_str(),
                      std::strerror(error));
        return FALSE;
    }
    return TRUE;
}

std::string LinkFileName(const std::string& text)
{
    std::string name;
    for (unsigned char c : text) {
        if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|')
            name += '_';
        else
            name += static_cast<char>(c);
    }
    // Trimming comes after the replacement, so " .a/b " gives "a_b", and text of only dots and
    // spaces ends up as "Link".
    while (!name.empty() && (name.front() == '.' || name.front() == ' '))
        name.erase(name.begin());
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name.empty() ? std::string("Link") : name;
}

std::string DesktopLinkEntry(const std::string& name, const std::string& url)
{
    // Line breaks would start new keys of the entry; the address was checked already.
    auto oneLine = [](std::string text) {
        for (char& c : text)
            if (c == '\n' || c == '\r')
                c = ' ';
        return text;
    };
    return "[Desktop Entry]\nType=Link\nName=" + oneLine(platform::Cp1252ToUtf8(name)) +
           "\nURL=" + oneLine(url) + "\nIcon=text-html\n";
}

BOOL WriteDesktopLink(const std::filesystem::path& folder, const std::string& text, const std::string& url)
{
    const std::string address = OpenableLinkAddress(url);
    if (address.empty())
        return FALSE;
    std::error_code error;
    // The folder is not created here; with the error code a failed lookup gives FALSE instead of
    // throwing.
    if (!std::filesystem::is_directory(folder, error))
        return FALSE;
    const std::filesystem::path file = folder / (platform::Cp1252ToUtf8(LinkFileName(text)) + ".desktop");
    // The desktop holds the user's own files: a link of the name made earlier stays whole until
    // the new one is, rather than being cut where the disk fills.
    const std::string entry = DesktopLinkEntry(text, address);
    return platform::ReplaceFileContents(file.string(), entry.data(), entry.size()) ? TRUE : FALSE;
}

std::filesystem::path DesktopFolder()
{
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / "Desktop";
}

void LinkStateMachine::StartHover()
{
    // A second start would save the hover state itself, and the link could then never leave it.
    if (m_nState == kLinkHover)
        return;
    m_nSavedState = m_nState;
    m_nState = kLinkHover;
}

void LinkStateMachine::StopHover()
{
    // Opened during a hover has already set the visited state; restoring the saved one here would
    // lose it.
    if (m_nState != kLinkHover)
        return;
    m_nState = m_nSavedState;
}

COLORREF LinkStateMachine::Colour(const LinkColours& colours) const
{
    switch (m_nState) {
    case kLinkVisited:
        return colours.visited;
    case kLinkHover:
        return colours.hover;
    default:
        return colours.link;
    }
}
