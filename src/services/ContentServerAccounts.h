// The logic of the "Content Servers" options page (465) and its "Account Information" dialog
// (466): the accounts with which the program would log in to content servers. They live with
// the page only: nothing is read from or written anywhere, no server is contacted, and a
// password is never shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CContentServerAccount {
public:
    CContentServerAccount() = default;
    CContentServerAccount(std::string name, std::string server, std::string user, std::string password)
        : m_strName(std::move(name)), m_strServer(std::move(server)), m_strUser(std::move(user)),
          m_strPassword(std::move(password))
    {
    }

    std::string m_strName;
    std::string m_strServer;
    std::string m_strUser;
    std::string m_strPassword;
};

// The fields of the account dialog.
class CAccountInfoModel {
public:
    static constexpr UINT IDD = 466;
    static constexpr UINT kName = 2403;
    static constexpr UINT kPassword = 2408;
    static constexpr UINT kServer = 2404;
    static constexpr UINT kUser = 2406;
    static constexpr UINT kTopicMapping = 2393;
    static constexpr UINT kGroupMapping = 2394;

    std::string m_strName;
    std::string m_strPassword;
    std::string m_strServer;
    std::string m_strUser;
    int m_nMapping = 0; // 0 page to topic, 1 page to group
};

class CPageAppOptionsContentModel {
public:
    static constexpr UINT IDD = 465;
    static constexpr UINT kList = 2401;
    static constexpr UINT kAdd = 1102;
    static constexpr UINT kEdit = 895;
    static constexpr UINT kRemove = 555;
    static constexpr UINT kSetDefault = 1105;

    // One row of the list: its three cells and the account it leads back to.
    struct Row {
        std::string cells[3];
        long itemData = -1;
    };
    struct Buttons {
        bool add = true, edit = false, remove = false, setDefault = false;
    };
    // Runs the account dialog on the fields; IDOK keeps what was typed.
    using DialogRunner = std::function<int(CAccountInfoModel& fields)>;

    // The two sample accounts, listed.
    void OnInitDialog();
    // The list's rows, in the order they show (ascending by account name when inserted).
    const std::vector<Row>& GetRows() const { return m_rows; }
    const std::vector<CContentServerAccount>& GetAccounts() const { return m_accounts; }
    int GetSelectedRow() const { return m_nSelected; }
    // A click in the list, with the row the list has selected after it (-1 none).
    void OnListClick(int selectedRow);
    Buttons UpdateButtons() const;

    // "&Add" and "&Edit": the dialog runs through the runner; TRUE when the list changed.
    BOOL OnAdd(const DialogRunner& run);
    BOOL OnEdit(const DialogRunner& run);

private:
    int InsertRow(long itemData);
    void FillRow(Row& row, const CContentServerAccount& account) const;

    std::vector<CContentServerAccount> m_accounts;
    std::vector<Row> m_rows;
    int m_nSelected = -1;
};
