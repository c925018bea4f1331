#include "services/ContentServerAccounts.h"

#include <strings.h>

void CPageAppOptionsContentModel::OnInitDialog()
{
    // The test accounts of versions 4.0 and 3.0 of the content platform. No password ships:
    // the user types one when an account is really used.
    m_accounts.emplace_back("Content Server 4.0 (test)", "cms-test-40", "author", "");
    m_accounts.emplace_back("Content Server 3.0 (test)", "cms-test-30", "author", "");
    for (size_t index = 0; index < m_accounts.size(); ++index)
        InsertRow(static_cast<long>(index));
}

void CPageAppOptionsContentModel::FillRow(Row& row, const CContentServerAccount& account) const
{
    row.cells[0] = account.m_strName;
    row.cells[1] = account.m_strServer;
    row.cells[2] = account.m_strUser;
}

int CPageAppOptionsContentModel::InsertRow(long itemData)
{
    Row row;
    row.itemData = itemData;
    FillRow(row, m_accounts[static_cast<size_t>(itemData)]);
    // The list sorts what is inserted by its label, ignoring letter case.
    size_t at = 0;
    while (at < m_rows.size() && strcasecmp(m_rows[at].cells[0].c_str(), row.cells[0].c_str()) <= 0)
        ++at;
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    if (m_nSelected >= static_cast<int>(at))
        ++m_nSelected;
    return static_cast<int>(at);
}

void CPageAppOptionsContentModel::OnListClick(int selectedRow)
{
    m_nSelected = selectedRow >= 0 && selectedRow < static_cast<int>(m_rows.size()) ? selectedRow : -1;
}

CPageAppOptionsContentModel::Buttons CPageAppOptionsContentModel::UpdateButtons() const
{
    Buttons buttons;
    const bool selected = m_nSelected >= 0;
    buttons.edit = buttons.remove = buttons.setDefault = selected;
    return buttons;
}

BOOL CPageAppOptionsContentModel::OnAdd(const DialogRunner& run)
{
    CAccountInfoModel fields;
    if (!run || run(fields) != IDOK)
        return FALSE;
    // The mapping choice governs nothing yet and is not kept.
    m_accounts.emplace_back(fields.m_strName, fields.m_strServer, fields.m_strUser, fields.m_strPassword);
    m_nSelected = InsertRow(static_cast<long>(m_accounts.size() - 1));
    return TRUE;
}

BOOL CPageAppOptionsContentModel::OnEdit(const DialogRunner& run)
{
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_rows.size()))
        return FALSE;
    Row& row = m_rows[static_cast<size_t>(m_nSelected)];
    if (row.itemData < 0 || row.itemData >= static_cast<long>(m_accounts.size()))
        return FALSE;
    CContentServerAccount& account = m_accounts[static_cast<size_t>(row.itemData)];
    CAccountInfoModel fields;
    fields.m_strName = account.m_strName;
    fields.m_strServer = account.m_strServer;
    fields.m_strUser = account.m_strUser;
    fields.m_strPassword = account.m_strPassword;
    if (!run || run(fields) != IDOK)
        return FALSE;
    account = CContentServerAccount(fields.m_strName, fields.m_strServer, fields.m_strUser, fields.m_strPassword);
    // The row keeps its place: the list sorts only what is inserted.
    FillRow(row, account);
    return TRUE;
}
