// The course login's two files inside the course container: "login_config.txt" (exactly four
// lines: the eight field names, then the eight "Required", "Show" and "Password" flags) and
// "login.txt" (one user record per line). Every line holds eight fields, each in double quotes,
// separated by a comma and a blank. Nothing inside a field is escaped, so a value can never hold
// a double quote.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "scoring/PasswordHash.h"

class CPmtFile;

constexpr int kLoginFieldCount = 8;
using LoginValues = std::array<std::string, kLoginFieldCount>;

constexpr const char kLoginConfigFile[] = "login_config.txt";
constexpr const char kLoginUsersFile[] = "login.txt";

// Lines of the configuration.
enum LoginConfigLine : int { LOGIN_NAMES = 0, LOGIN_REQUIRED = 1, LOGIN_SHOW = 2, LOGIN_PASSWORD = 3 };

class CLoginList : public std::vector<std::string> {
public:
    // Replaces the list with the lines of the container's internal file; FALSE, the list
    // untouched, when the container has no such file.
    BOOL Load(CPmtFile* container, const std::string& name);
    // Writes every line followed by a line break; FALSE when the container cannot take it.
    BOOL Save(CPmtFile* container, const std::string& name) const;
    // The value of field (0-7) of a line: empty for a field index of 8 or more, a line that is
    // not there, or a field past the last one of a line. A line without any quoted field gives
    // the whole line.
    std::string GetField(int line, int field) const;
    static std::string GetField(const std::string& line, int field);
    void AddRecord(const LoginValues& values) { push_back(FormatRecord(values)); }
    static std::string FormatRecord(const LoginValues& values);
    // Plain text files on disk: the import replaces the list with the file's lines, the export
    // writes every line and a line break. FALSE when the file cannot be read or written.
    BOOL ImportText(const std::string& path);
    BOOL ExportText(const std::string& path) const;
};

// The course's login configuration, shared by the login dialog and the pages that edit it;
// each reloads it from the course before use.
extern CLoginList g_loginConfig;

// The configuration the login dialog uses when the course has none (never written).
void SetDialogDefaultConfig(CLoginList& list);
// The configuration the editing pages write into a course that has none.
void SetPageDefaultConfig(CLoginList& list);
// Loads "login_config.txt" into g_loginConfig: TRUE when it holds exactly four lines;
// otherwise the list holds the dialog's defaults and the answer is FALSE.
BOOL LoadLoginConfig(CPmtFile* container);

// Flags of a field as the login dialog reads them: "Required" and "Show" are set when not
// empty, "Password" only when exactly "1".
bool IsLoginFieldRequired(const CLoginList& config, int field);
bool IsLoginFieldShown(const CLoginList& config, int field);
bool IsLoginFieldPassword(const CLoginList& config, int field);

// The entered values against the user list "login.txt": the first record whose required and
// password fields all match passes. Names compare without regard to ASCII letter case; a
// password field kept as a digest compares through the digest of the entered value in upper
// case, after the plain fields of the record matched. No list, or no match, fails.
// The digests of one check share one bound on their work: a list written by the program shares
// one salt and costs a single digest; records of other makers with salts of their own are
// checked up to the bound (about four of the costliest digests, a thousand of the cheapest).
BOOL IsUserListed(CPmtFile* container, const CLoginList& config, const LoginValues& entered);
BOOL IsUserListedIn(const CLoginList& users, const CLoginList& config, const LoginValues& entered);
constexpr uint64_t kLoginDigestBudget = 4 * kMaxDigestWork;

// The stored form of a password field of the user list: the digest of the value in upper case,
// with the salt the list's digests already share.
std::string DigestLoginPassword(const std::string& value, const CLoginList& users);
