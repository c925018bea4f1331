// What the "Bookmark" dialog (357) does, without its window: the learner logs in, or registers
// as a new user, sees the bookmarks made in this course, adds the current page, deletes
// bookmarks or picks one to go to. Every change is written at once.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "scoring/BookmarkTree.h"

class CBookmarkLogin {
public:
    struct Row {
        std::string book;
        std::string page;
        int entry = -1; // index in the user's list
    };

    CBookmarkLogin();
    ~CBookmarkLogin();

    // Opens the tree from the file; only the login controls are enabled.
    void OnInitDialog();
    void OnLogin();
    void OnAdd();
    void OnDelete(int selectedRow);
    // IDOK with the chosen bookmark; IDCANCEL without a selected row.
    int OnGoTo(int selectedRow);
    // Cancel and closing: the tree goes (every change is already written).
    void OnClose() { m_pTree.reset(); }

    // Set by the caller.
    std::string m_strCurrentCaption;
    CBookmarkEntry m_current;
    std::string m_strPath;

    // The controls.
    std::string m_strUserName;
    std::string m_strPassword;
    std::vector<Row> m_rows;
    bool m_bLoginEnabled = true; // user name, password and Login
    bool m_bGoToEnabled = false;
    bool m_bDeleteEnabled = false;
    bool m_bAddEnabled = false;
    bool m_bCaptionEnabled = false;

    // The bookmark chosen by GoTo.
    CBookmarkEntry m_chosen;

    std::unique_ptr<CBookmarkTree> m_pTree;
    int m_nUser = 0;
    bool m_bLoggedIn = false;

private:
    bool SaveTree();
};
