/*
 * Runs a login session over a tree of users and their bookmarks. OnInitDialog must come first,
 * since it opens the tree; OnLogin then selects the user and fills the rows, and adding, deleting
 * and going to a bookmark do nothing before that. The rows show only the current course, so each
 * keeps the index of its entry in the user's whole list. When a save fails, the change is undone
 * in memory.
 */
#include "scoring/BookmarkLogin.h"

#include "storage/MessageBox.h"

CBookmarkLogin::CBookmarkLogin() : m_strPath(GetBookmarkFilePath()) {}

CBookmarkLogin::~CBookmarkLogin() = default;

void CBookmarkLogin::OnInitDialog()
{
    m_nUser = 0;
    m_bLoggedIn = false;
    // The path is read here, so the caller must set m_strPath before opening.
    m_pTree = std::make_unique<CBookmarkTree>(m_strPath);
    m_bGoToEnabled = m_bDeleteEnabled = m_bAddEnabled = m_bCaptionEnabled = false;
    m_bLoginEnabled = true;
    m_rows.clear();
}

bool CBookmarkLogin::SaveTree()
{
    if (m_pTree->Save())
        return true;
    MLMessageBox(kCannotSaveBookmarksMessage, "Cannot save bookmarks.", MB_ICONERROR);
    return false;
}

void CBookmarkLogin::OnLogin()
{
    if (!m_pTree)
        return;
    if (m_strUserName.empty()) {
        MLMessageBox(kUserNameEmptyMessage, "User name is empty.", MB_ICONEXCLAMATION);
        return;
    }
    int user = m_pTree->FindUser(m_strUserName);
    if (user < 0) {
        // Only an unknown name is tested; a user already in the tree goes straight to the password
        // check.
        if (!m_pTree->IsUsableNewName(m_strUserName)) {
            MLMessageBox(kUnusableUserNameMessage, "This user name cannot be used.", MB_ICONEXCLAMATION);
            return;
        }
        if (MLMessageBox(kNewUserMessage, "Are you a new user?", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        m_pTree->AddUser(m_strUserName, m_strPassword);
        if (!SaveTree()) {
            // AddUser put the new user at the end, so removing the last one undoes it.
            m_pTree->m_users.pop_back();
            return;
        }
        user = static_cast<int>(m_pTree->m_users.size()) - 1;
    }
    const CBookmarkUser& found = *m_pTree->m_users[static_cast<size_t>(user)];
    if (!CBookmarkTree::CheckPassword(found, m_strPassword)) {
        MLMessageBox(kWrongPasswordMessage, "Wrong Password", MB_OK);
        return;
    }
    m_nUser = user;
    m_bLoggedIn = true;
    m_bGoToEnabled = m_bDeleteEnabled = m_bAddEnabled = m_bCaptionEnabled = true;
    m_bLoginEnabled = false;
    m_rows.clear();
    for (size_t j = 0; j < found.m_entries.size(); ++j) {
        const CBookmarkEntry& entry = *found.m_entries[j];
        // If entries 0 and 2 match the course, the rows are 0 and 1 but hold entries 0 and 2.
        if (entry.m_strCourse == m_current.m_strCourse)
            m_rows.push_back({entry.m_strBook, entry.m_strPage, static_cast<int>(j)});
    }
    // Delete depends on the whole list, so it stays enabled when every bookmark belongs to another
    // course.
    if (found.m_entries.empty())
        m_bDeleteEnabled = false;
}

void CBookmarkLogin::OnAdd()
{
    if (!m_pTree || !m_bLoggedIn)
        return;
    CBookmarkUser& user = *m_pTree->m_users[static_cast<size_t>(m_nUser)];
    user.m_entries.push_back(std::make_unique<CBookmarkEntry>(m_current));
    if (!SaveTree()) {
        user.m_entries.pop_back();
        return;
    }
    m_rows.push_back({m_current.m_strBook, m_current.m_strPage, static_cast<int>(user.m_entries.size()) - 1});
    m_bDeleteEnabled = true;
}

void CBookmarkLogin::OnDelete(int selectedRow)
{
    if (!m_pTree || !m_bLoggedIn || selectedRow < 0 || selectedRow >= static_cast<int>(m_rows.size()))
        return;
    CBookmarkUser& user = *m_pTree->m_users[static_cast<size_t>(m_nUser)];
    const int entry = m_rows[static_cast<size_t>(selectedRow)].entry;
    if (entry < 0 || entry >= static_cast<int>(user.m_entries.size()))
        return;
    // Kept until the save succeeds, so a failed one can put the entry back at the same index.
    auto removed = std::move(user.m_entries[static_cast<size_t>(entry)]);
    user.m_entries.erase(user.m_entries.begin() + entry);
    if (!SaveTree())
        user.m_entries.insert(user.m_entries.begin() + entry, std::move(removed));
    // The login again refills the list and sets the buttons.
    m_rows.clear();
    // Erasing shifts later entries down by one, so the stored indexes must be rebuilt. This relies
    // on the name and password still being in their fields.
    OnLogin();
}

int CBookmarkLogin::OnGoTo(int selectedRow)
{
    if (!m_pTree || !m_bLoggedIn || selectedRow < 0 || selectedRow >= static_cast<int>(m_rows.size()))
        return IDCANCEL;
    const CBookmarkUser& user = *m_pTree->m_users[static_cast<size_t>(m_nUser)];
    const int entry = m_rows[static_cast<size_t>(selectedRow)].entry;
    if (entry < 0 || entry >= static_cast<int>(user.m_entries.size()))
        return IDCANCEL;
    // A copy, so the choice outlives the tree that OnClose frees.
    m_chosen = *user.m_entries[static_cast<size_t>(entry)];
    return IDOK;
}
