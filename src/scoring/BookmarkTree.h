// The learners' bookmarks: every learner of the machine, with a password of their own, and the
// course pages each one marked, kept in the private profile file "KestrinBookMark.ini" in the
// Windows folder. The file is read into a small tree when the bookmark dialog opens and written
// back whole after every change.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CPrivateProfile;

constexpr const char kBookmarkFileName[] = "KestrinBookMark.ini";
constexpr UINT kUserNameEmptyMessage = 74001;
constexpr UINT kNewUserMessage = 74002;
constexpr UINT kWrongPasswordMessage = 74003;
constexpr UINT kCannotSaveBookmarksMessage = 74004;
constexpr UINT kUnusableUserNameMessage = 74005;

// One bookmark: the course's path, the book's name, the page's caption and the target
// ("bookId:pageGuid").
class CBookmarkEntry {
public:
    CBookmarkEntry() = default;
    CBookmarkEntry(std::string course, std::string book, std::string page, std::string target)
        : m_strCourse(std::move(course)), m_strBook(std::move(book)), m_strPage(std::move(page)),
          m_strTarget(std::move(target))
    {
    }

    // The four fields joined by "|"; a "|" or "%" inside a field, and a control character, is
    // written as "%" and its two hexadecimal digits, so the text splits back into its fields.
    std::string Format() const;
    // Splits at the first three "|": the fourth field takes the rest; missing fields stay empty.
    void Parse(const std::string& text);

    std::string m_strCourse;
    std::string m_strBook;
    std::string m_strPage;
    std::string m_strTarget;
};

class CBookmarkUser {
public:
    // Reads (load 1) or writes (load 0) the user's section of the profile.
    void Exchange(int load, CPrivateProfile& profile);

    std::vector<std::unique_ptr<CBookmarkEntry>> m_entries;
    std::string m_strName;
    std::string m_strType = "BookMark";
    std::string m_strPassword; // the stored form: a digest, or a password from earlier versions
    // Set while the password is what the learner typed on registering and not yet hashed: it is
    // hashed at the next write whatever it looks like, never taken for a digest.
    bool m_bTypedPassword = false;
    BYTE m_bChildren = 0;
    int m_nKeyCount = 0;       // bookmark keys the file held when last read or written
};

class CBookmarkTree {
public:
    // Reads the file at path; a missing or unreadable file gives a tree without users.
    explicit CBookmarkTree(const std::string& path);
    // Writes the whole tree back; passwords still kept in the clear, and those just typed, are
    // hashed on the way.
    // FALSE when the file could not be written (the earlier file stays).
    BOOL Save();

    void AddUser(const std::string& name, const std::string& password);
    int FindUser(const std::string& name) const;
    void RemoveUser(const std::string& name);

    // A new user's name must not share a section with the tree's own or another user's (the
    // file compares section names without case) nor break the file's lines.
    BOOL IsUsableNewName(const std::string& name) const;
    // TRUE when the entered password opens the user's stored one.
    static BOOL CheckPassword(const CBookmarkUser& user, const std::string& password);

    std::vector<std::unique_ptr<CBookmarkUser>> m_users;
    std::string m_strName = "Main";
    std::string m_strType = "User";
    BYTE m_bChildren = 0;
    int m_nKeyCount = 0;
    std::string m_strPath;
};

// The bookmark file's path: the Windows folder's path and the file's name.
std::string GetBookmarkFilePath();
