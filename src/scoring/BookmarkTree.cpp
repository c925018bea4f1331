/*
 * Turns a tree of users and their bookmarks into sections of a profile file and back. The
 * constructor reads the numbered user names from the tree's own section, then has each user load
 * the section that bears its name; Save runs the same path the other way. A bookmark travels as
 * one line of four escaped fields. What AddUser and RemoveUser change stays in memory until Save.
 * m_nKeyCount links both directions: it remembers how many numbered keys the file held, so that a
 * shorter list can delete the leftovers.
 */
#include "scoring/BookmarkTree.h"

#include <algorithm>

#include "platform/DiskPath.h"
#include "platform/SystemFolders.h"
#include "scoring/PasswordHash.h"
#include "storage/MessageBox.h"
#include "storage/PrivateProfile.h"

namespace {

// The parameter is unsigned so that bytes from 0x80 up, as in UTF-8 text, don't compare as
// negative and fall under 0x20.
bool NeedsEscape(unsigned char c)
{
    return c == '|' || c == '%' || c < 0x20 || c == 0x7F;
}

// Escaping "%" itself keeps the text unambiguous: "a|b" becomes "a%7Cb", while a field that
// already reads "a%7Cb" becomes "a%257Cb".
std::string EscapeField(const std::string& field)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(field.size());
    for (const char ch : field) {
        const auto c = static_cast<unsigned char>(ch);
        if (NeedsEscape(c)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

// Takes both cases of hexadecimal digit, although EscapeField writes upper case; -1 marks any
// other character.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Only what EscapeField writes is read back as a character; any other "%" stays as it is, so a
// text written by earlier versions reads as before.
std::string UnescapeField(const std::string& field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // Both digits must lie inside the field, so a "%" among the last two characters is copied
        // as it is.
        if (field[i] == '%' && i + 2 < field.size()) {
            const int high = HexValue(field[i + 1]);
            const int low = HexValue(field[i + 2]);
            // "%7C" gives 7 * 16 + 12 = 124, the "|", and is decoded; "%41" would give "A", which
            // EscapeField leaves alone, so those three characters stay.
            if (high >= 0 && low >= 0 && NeedsEscape(static_cast<unsigned char>(high * 16 + low))) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// Reads the leading digits of "Count" and stops at the first other character: "12x" gives 12, an
// empty or non-numeric text 0.
int ReadCount(const CPrivateProfile& profile, const std::string& section)
{
    const std::string text = profile.GetString(section, "Count", "0");
    int count = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // The cap is applied at each digit, so the next step reaches at most 16777216 * 10 + 9,
        // which still fits an int however long the text is.
        count = std::min(count * 10 + (c - '0'), 1 << 24);
    }
    // A count is only as good as the keys the section holds.
    return std::min(count, profile.CountKeys(section));
}

std::string Numbered(const char* key, int i)
{
    return std::string(key) + std::to_string(i);
}

} // namespace

std::string GetBookmarkFilePath()
{
    // Without a Windows folder the bare file name is used, which resolves against the current
    // directory.
    const std::string folder = platform::WindowsDirectory();
    return folder.empty() ? std::string(kBookmarkFileName) : folder + "/" + kBookmarkFileName;
}

// ---- CBookmarkEntry ----

std::string CBookmarkEntry::Format() const
{
    return EscapeField(m_strCourse) + "|" + EscapeField(m_strBook) + "|" + EscapeField(m_strPage) + "|" +
           EscapeField(m_strTarget);
}

void CBookmarkEntry::Parse(const std::string& text)
{
    // The order here must match the order in which Format joins the fields.
    std::string* fields[4] = {&m_strCourse, &m_strBook, &m_strPage, &m_strTarget};
    for (std::string* field : fields)
        field->clear();
    size_t start = 0;
    // start may equal the text's size, as after the "|" in "a|"; substr then gives an empty field
    // rather than throwing.
    for (int i = 0; i < 4 && start <= text.size(); ++i) {
        // The separators are found before anything is unescaped, so a "%7C" inside a field can't
        // split it.
        size_t end = i < 3 ? text.find('|', start) : std::string::npos;
        if (end == std::string::npos)
            end = text.size();
        *fields[i] = UnescapeField(text.substr(start, end - start));
        if (end == text.size())
            break;
        start = end + 1;
    }
}

// ---- CBookmarkUser ----

void CBookmarkUser::Exchange(int load, CPrivateProfile& profile)
{
    // m_strName must be set before either direction, since it names the section. A load replaces
    // the bookmarks held so far.
    if (load == 1) {
        m_entries.clear();
        m_strPassword = profile.GetString(m_strName, "Password", "");
        m_bChildren = profile.GetString(m_strName, "Children", "No") == "Yes" ? 1 : 0;
        m_strType = profile.GetString(m_strName, "Type", "BookMark");
        const int count = ReadCount(profile, m_strName);
        for (int i = 0; i < count; ++i) {
            auto entry = std::make_unique<CBookmarkEntry>();
            entry->Parse(profile.GetString(m_strName, Numbered("BookMark", i), ""));
            m_entries.push_back(std::move(entry));
        }
        // Later writes delete from the new count up to this one, so it has to match the keys just
        // read.
        m_nKeyCount = count;
        return;
    }
    const int count = static_cast<int>(m_entries.size());
    profile.WriteString(m_strName, "Count", std::to_string(count));
    profile.WriteString(m_strName, "Type", m_strType);
    profile.WriteString(m_strName, "Password", m_strPassword);
    profile.WriteString(m_strName, "Children", m_bChildren ? "Yes" : "No");
    for (int i = 0; i < count; ++i)
        profile.WriteString(m_strName, Numbered("BookMark", i), m_entries[static_cast<size_t>(i)]->Format());
    // With five bookmarks in the file and three left in memory, this deletes BookMark3 and
    // BookMark4.
    for (int i = count; i < m_nKeyCount; ++i)
        profile.DeleteKey(m_strName, Numbered("BookMark", i));
    m_nKeyCount = count;
}

// ---- CBookmarkTree ----

CBookmarkTree::CBookmarkTree(const std::string& path) : m_strPath(path)
{
    // When the load fails, the tree keeps its path and the defaults of its fields, with no users.
    CPrivateProfile profile;
    if (!profile.Load(path))
        return;
    // Here a missing "Children" key counts as "Yes", whereas in a user's section it counts as
    // "No".
    m_bChildren = profile.GetString(m_strName, "Children", "Yes") == "Yes" ? 1 : 0;
    m_strType = profile.GetString(m_strName, "Type", "User");
    const int count = ReadCount(profile, m_strName);
    for (int i = 0; i < count; ++i) {
        auto user = std::make_unique<CBookmarkUser>();
        user->m_strName = profile.GetString(m_strName, Numbered("User", i), "");
        m_users.push_back(std::move(user));
    }
    // The names come from the tree's section first, because each one is the section its user
    // reads.
    for (auto& user : m_users)
        user->Exchange(1, profile);
    m_nKeyCount = count;
}

BOOL CBookmarkTree::Save()
{
    // The file is rewritten from what it holds now, so sections of users no longer listed and
    // lines of other writers stay.
    CPrivateProfile profile;
    // Loading again before writing brings in what has changed in the file since the tree was read;
    // the keys written below replace their counterparts.
    if (!profile.Load(m_strPath))
        return FALSE;
    for (auto& user : m_users) {
        // A typed password is hashed even when it has the form of a digest; otherwise a learner
        // could register a digest's text and have it stored as if it were one.
        if (user->m_bTypedPassword || !IsHashedSecret(user->m_strPassword)) {
            std::string digest = HashSecret(user->m_strPassword);
            // Hashing comes before the profile is changed or saved, so a failure here leaves the
            // file as it was. Users already handled keep their digests in memory.
            if (digest.empty())
                return FALSE;
            user->m_strPassword = std::move(digest);
            // Clearing the flag together with storing the digest keeps the next Save from hashing
            // the digest again and makes CheckPassword treat it as one.
            user->m_bTypedPassword = false;
        }
    }
    const int count = static_cast<int>(m_users.size());
    profile.WriteString(m_strName, "Count", std::to_string(count));
    profile.WriteString(m_strName, "Type", m_strType);
    profile.WriteString(m_strName, "Children", m_bChildren ? "Yes" : "No");
    for (int i = 0; i < count; ++i)
        profile.WriteString(m_strName, Numbered("User", i), m_users[static_cast<size_t>(i)]->m_strName);
    // Drops the numbered names beyond the new count; the sections of those users are not touched.
    for (int i = count; i < m_nKeyCount; ++i)
        profile.DeleteKey(m_strName, Numbered("User", i));
    m_nKeyCount = count;
    for (auto& user : m_users)
        user->Exchange(0, profile);
    // Learners' passwords live here, if only as digests: the file is the user's alone.
    return profile.Save(m_strPath, 0600);
}

// Adds the user without checking the name, so IsUsableNewName has to be asked first. The password
// stays as typed until Save hashes it.
void CBookmarkTree::AddUser(const std::string& name, const std::string& password)
{
    auto user = std::make_unique<CBookmarkUser>();
    user->m_strName = name;
    user->m_strPassword = password;
    user->m_bTypedPassword = true;
    user->m_strType = "BookMark";
    user->m_bChildren = 0;
    m_users.push_back(std::move(user));
}

// Compares names exactly, case included, and gives the index of the first match or -1. The index
// holds until a user is removed.
int CBookmarkTree::FindUser(const std::string& name) const
{
    for (size_t i = 0; i < m_users.size(); ++i)
        if (m_users[i]->m_strName == name)
            return static_cast<int>(i);
    return -1;
}

// Frees the user and its bookmarks, so pointers to them end here; an unknown name changes nothing.
void CBookmarkTree::RemoveUser(const std::string& name)
{
    m_users.erase(std::remove_if(m_users.begin(), m_users.end(),
                                 [&](const auto& user) { return user->m_strName == name; }),
                  m_users.end());
}

BOOL CBookmarkTree::IsUsableNewName(const std::string& name) const
{
    // The test for an empty name must come first, since front and back need at least one
    // character.
    if (name.empty() || name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t')
        return FALSE;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '[' || c == ']' || c == '=' || c < 0x20 || c == 0x7F)
            return FALSE;
    }
    // The tree's own section counts as taken: with the name "Main", a user called "main" would
    // read and write the same keys as the list of users.
    if (platform::NamesEqualNoCase(name, m_strName))
        return FALSE;
    for (const auto& user : m_users)
        if (platform::NamesEqualNoCase(name, user->m_strName))
            return FALSE;
    return TRUE;
}

BOOL CBookmarkTree::CheckPassword(const CBookmarkUser& user, const std::string& password)
{
    // A password not yet hashed is compared as text, so a user just added can be checked before
    // the first Save.
    if (!user.m_bTypedPassword && IsHashedSecret(user.m_strPassword))
        return CheckHashedSecret(password, user.m_strPassword) ? TRUE : FALSE;
    return EqualInConstantTime(password, user.m_strPassword) ? TRUE : FALSE;
}
