#include "scoring/LoginList.h"

#include <cctype>

#include "scoring/InternalFiles.h"
#include "scoring/PasswordHash.h"
#include "storage/FileHelpers.h"

CLoginList g_loginConfig;

namespace {

std::string UpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool EqualNoCaseAscii(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && UpperAscii(a) == UpperAscii(b);
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace

BOOL CLoginList::Load(CPmtFile* container, const std::string& name)
{
    std::string text;
    if (!ReadWholeInternalFile(container, name, text))
        return FALSE;
    clear();
    SplitTextLines(text, *this);
    return TRUE;
}

BOOL CLoginList::Save(CPmtFile* container, const std::string& name) const
{
    return WriteWholeInternalFile(container, name, JoinLines(*this));
}

std::string CLoginList::GetField(int line, int field) const
{
    if (line < 0 || line >= static_cast<int>(size()))
        return std::string();
    return GetField((*this)[static_cast<size_t>(line)], field);
}

std::string CLoginList::GetField(const std::string& line, int field)
{
    if (field < 0 || field >= kLoginFieldCount)
        return std::string();
    bool inside = false;
    bool closedAny = false;
    int count = 0;
    std::string value;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ' && !inside)
            continue;
        if (c == ',' && !inside)
            continue;
        if (c == '"') {
            if (!inside) {
                inside = true;
                continue;
            }
            if (i + 1 == line.size() || line[i + 1] == ',') {
                if (count == field)
                    return value;
                value.clear();
                ++count;
                closedAny = true;
                inside = false;
                continue;
            }
        }
        value += c;
    }
    // Lines that are not quoted records (an imported plain list) are one value each.
    return closedAny ? std::string() : line;
}

std::string CLoginList::FormatRecord(const LoginValues& values)
{
    std::string line;
    for (int i = 0; i < kLoginFieldCount; ++i) {
        if (i > 0)
            line += ", ";
        line += "\"" + values[static_cast<size_t>(i)] + "\"";
    }
    return line;
}

BOOL CLoginList::ImportText(const std::string& path)
{
    std::vector<std::string> lines;
    if (!ReadTextFileLines(path, &lines))
        return FALSE;
    assign(lines.begin(), lines.end());
    return TRUE;
}

BOOL CLoginList::ExportText(const std::string& path) const
{
    const std::string text = JoinLines(*this);
    return WriteBufferToFile(path, text.data(), static_cast<DWORD>(text.size()), 0600, TRUE);
}

void SetDialogDefaultConfig(CLoginList& list)
{
    list.assign({"\"First Name\", \"Last Name\", \"Department\", \"ID Number\", \"Field Five\", \"Field Six\", "
                 "\"Field Seven\", \"Field Eight\"",
                 "\"1\", \"1\", \"1\", \"1\", \"\", \"\", \"\", \"\"",
                 "\"1\", \"1\", \"1\", \"1\", \"\", \"\", \"\", \"\"",
                 "\"0\", \"0\", \"0\", \"0\", \"\", \"\", \"\", \"\""});
}

void SetPageDefaultConfig(CLoginList& list)
{
    SetDialogDefaultConfig(list);
    list[LOGIN_NAMES] = "\"Field One\", \"Field Two\", \"Field Three\", \"Field Four\", \"Field Five\", "
                        "\"Field Six\", \"Field Seven\", \"Field Eight\"";
}

BOOL LoadLoginConfig(CPmtFile* container)
{
    if (g_loginConfig.Load(container, kLoginConfigFile) && g_loginConfig.size() == 4)
        return TRUE;
    SetDialogDefaultConfig(g_loginConfig);
    return FALSE;
}

bool IsLoginFieldRequired(const CLoginList& config, int field)
{
    return !config.GetField(LOGIN_REQUIRED, field).empty();
}

bool IsLoginFieldShown(const CLoginList& config, int field)
{
    return !config.GetField(LOGIN_SHOW, field).empty();
}

bool IsLoginFieldPassword(const CLoginList& config, int field)
{
    return config.GetField(LOGIN_PASSWORD, field) == "1";
}

std::string DigestLoginPassword(const std::string& value, const CLoginList& users)
{
    // One salt for the whole list: an entry then costs one digest however many learners share
    // the list, so a long list of access codes checks as fast as a short one.
    for (const std::string& record : users)
        for (int i = 0; i < kLoginFieldCount; ++i) {
            const std::string stored = CLoginList::GetField(record, i);
            if (IsOwnDigest(stored))
                return HashSecret(UpperAscii(value), stored);
        }
    return HashSecret(UpperAscii(value));
}

BOOL IsUserListedIn(const CLoginList& users, const CLoginList& config, const LoginValues& entered)
{
    // Each digest takes real time and memory; the checker computes a salt shared by many records
    // once and bounds the work of a list whose every record has a salt of its own.
    CSecretChecker digests(kLoginDigestBudget);
    bool compared[kLoginFieldCount] = {};
    for (int i = 0; i < kLoginFieldCount; ++i)
        compared[i] = IsLoginFieldRequired(config, i) || IsLoginFieldPassword(config, i);
    for (const std::string& record : users) {
        bool plainMatch = true;
        std::vector<int> digestFields;
        for (int i = 0; i < kLoginFieldCount && plainMatch; ++i) {
            if (!compared[i])
                continue;
            const std::string stored = CLoginList::GetField(record, i);
            if (IsLoginFieldPassword(config, i) && IsHashedSecret(stored))
                digestFields.push_back(i);
            else
                plainMatch = EqualNoCaseAscii(entered[static_cast<size_t>(i)], stored);
        }
        if (!plainMatch)
            continue;
        // The costly digests only for a record whose names already matched.
        bool digestsMatch = true;
        for (int i : digestFields)
            digestsMatch = digests.Check(UpperAscii(entered[static_cast<size_t>(i)]), CLoginList::GetField(record, i)) &&
                           digestsMatch;
        if (digestsMatch)
            return TRUE;
    }
    return FALSE;
}

BOOL IsUserListed(CPmtFile* container, const CLoginList& config, const LoginValues& entered)
{
    CLoginList users;
    if (!users.Load(container, kLoginUsersFile))
        return FALSE;
    return IsUserListedIn(users, config, entered);
}
