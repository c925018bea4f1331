/*
 * Keeps the state behind the two login authoring pages. Both read the configuration through
 * LoadPageLoginConfig into the shared g_loginConfig, so the users page needs LoadCaptions to have
 * run before it can tell which fields are passwords. The configuration page writes to the course
 * in SaveToConfig, while the users page changes m_users in memory and writes it out in OnOK.
 * ShowRecord sets the current index, the shown values and the record text together.
 */
#include "scoring/LoginPages.h"

#include "storage/MessageBox.h"
#include "storage/PmtFile.h"

namespace {

constexpr const char kQuoteRefused[] = "A login value cannot hold a double quote.";

// An unset flag becomes an empty field, not "0", because the readers of Required and Show take any
// text as set.
std::string FlagLine(const bool (&flags)[kLoginFieldCount])
{
    LoginValues values;
    for (int i = 0; i < kLoginFieldCount; ++i)
        values[static_cast<size_t>(i)] = flags[i] ? "1" : "";
    return CLoginList::FormatRecord(values);
}

} // namespace

// Line breaks are refused along with the quote because a record is one line of the file: "a\nb"
// would read back as two records.
bool IsStorableLoginValue(const std::string& value)
{
    return value.find_first_of("\"\r\n") == std::string::npos;
}

void LoadPageLoginConfig(CPmtFile* container)
{
    // Load also succeeds for a file with another number of lines, so the count is tested too.
    if (g_loginConfig.Load(container, kLoginConfigFile) && g_loginConfig.size() == 4)
        return;
    SetPageDefaultConfig(g_loginConfig);
    // A course opened for reading keeps its file as it is.
    if (container && container->IsOpen() && !container->IsReadOnly())
        g_loginConfig.Save(container, kLoginConfigFile);
}

// Counting has the side effect of LoadPageLoginConfig: a writable course without a configuration
// gets one written.
int CountShownLoginFields(CPmtFile* container)
{
    LoadPageLoginConfig(container);
    int shown = 0;
    for (int i = 0; i < kLoginFieldCount; ++i)
        shown += g_loginConfig.GetField(LOGIN_SHOW, i).empty() ? 0 : 1;
    return shown;
}

// ---- Field Names ----

void CLoginConfigPageModel::LoadFromConfig()
{
    LoadPageLoginConfig(m_pPmtFile);
    for (int i = 0; i < kLoginFieldCount; ++i) {
        m_names[static_cast<size_t>(i)] = g_loginConfig.GetField(LOGIN_NAMES, i);
        // The page sets a flag for any text; only the login dialog reads "0" as no mask.
        m_required[i] = !g_loginConfig.GetField(LOGIN_REQUIRED, i).empty();
        m_show[i] = !g_loginConfig.GetField(LOGIN_SHOW, i).empty();
        m_password[i] = !g_loginConfig.GetField(LOGIN_PASSWORD, i).empty();
    }
}

BOOL CLoginConfigPageModel::SaveToConfig()
{
    for (const std::string& name : m_names) {
        if (!IsStorableLoginValue(name)) {
            MLMessageBox(0, kQuoteRefused, MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    // Every name has passed the check by now, so a refused one leaves both g_loginConfig and the
    // file as they were. The four lines must go in the order of LoginConfigLine, since GetField
    // finds them by position.
    g_loginConfig.clear();
    g_loginConfig.push_back(CLoginList::FormatRecord(m_names));
    g_loginConfig.push_back(FlagLine(m_required));
    g_loginConfig.push_back(FlagLine(m_show));
    g_loginConfig.push_back(FlagLine(m_password));
    return g_loginConfig.Save(m_pPmtFile, kLoginConfigFile);
}

// Unchecking Required leaves Show alone. The index is not checked, so it must be 0 to 7.
void CLoginConfigPageModel::OnRequiredClicked(int field, bool checked)
{
    m_required[field] = checked;
    if (checked)
        m_show[field] = true;
    m_bModified = true;
}

void CLoginConfigPageModel::OnShowClicked(int field, bool checked)
{
    m_show[field] = checked;
    if (!checked)
        m_required[field] = false;
    m_bModified = true;
}

void CLoginConfigPageModel::OnNameChanged(int field, const std::string& name)
{
    m_names[static_cast<size_t>(field)] = name;
    m_bModified = true;
}

// ---- Edit Users ----

void CLoginUsersPageModel::LoadCaptions()
{
    LoadPageLoginConfig(m_pPmtFile);
    for (int i = 0; i < kLoginFieldCount; ++i)
        m_captions[static_cast<size_t>(i)] = g_loginConfig.GetField(LOGIN_NAMES, i);
}

void CLoginUsersPageModel::OnInitDialog()
{
    LoadCaptions();
    m_users.Load(m_pPmtFile, kLoginUsersFile);
    ShowRecord(0);
}

int CLoginUsersPageModel::ShowRecord(int n)
{
    const int count = static_cast<int>(m_users.size());
    // The upper bound comes first: an empty list gives -1 here, which the next test lifts to 0.
    // With three records, 99 becomes 2.
    if (n > count - 1)
        n = count - 1;
    if (n < 0)
        n = 0;
    m_nCurrent = n;
    for (int i = 0; i < kLoginFieldCount; ++i)
        m_values[static_cast<size_t>(i)] = m_users.GetField(n, i);
    m_shownValues = m_values;
    m_strRecordText = count == 0 ? std::string("No Records") : FormatText("%d of %d", n + 1, count);
    return n;
}

void CLoginUsersPageModel::OnAdd()
{
    m_users.AddRecord(LoginValues{});
    // The position must be kept before ShowRecord moves m_nCurrent to the new record; OnCancelEdit
    // returns to it.
    m_nSaved = m_nCurrent;
    m_bAdded = true;
    ShowRecord(static_cast<int>(m_users.size()) - 1);
    m_bEditing = true;
}

void CLoginUsersPageModel::OnEdit()
{
    m_nSaved = m_nCurrent;
    m_bAdded = false;
    m_bEditing = true;
}

BOOL CLoginUsersPageModel::OnSaveRecord()
{
    if (!m_bEditing || m_users.empty())
        return FALSE;
    // Digests go into a copy, so a value refused later in the loop leaves the typed text and the
    // list unchanged.
    LoginValues stored = m_values;
    for (int i = 0; i < kLoginFieldCount; ++i) {
        std::string& value = stored[static_cast<size_t>(i)];
        if (!IsStorableLoginValue(value)) {
            MLMessageBox(0, kQuoteRefused, MB_ICONEXCLAMATION);
            return FALSE;
        }
        // A secret is kept as its digest; one left as it was shown is its digest already.
        if (IsLoginFieldPassword(g_loginConfig, i) && value != m_shownValues[static_cast<size_t>(i)])
            value = DigestLoginPassword(value, m_users);
    }
    m_users[static_cast<size_t>(m_nCurrent)] = CLoginList::FormatRecord(stored);
    m_bChanged = false;
    m_bEditing = false;
    m_bAdded = false;
    // Showing the record again makes the new digest the shown value, so the next save does not
    // digest it a second time.
    ShowRecord(m_nCurrent);
    return TRUE;
}

void CLoginUsersPageModel::OnCancelEdit()
{
    if (!m_bEditing)
        return;
    // OnAdd appended the blank record, so it is the last one.
    if (m_bAdded && !m_users.empty())
        m_users.pop_back();
    m_bAdded = false;
    m_bEditing = false;
    ShowRecord(m_nSaved);
}

BOOL CLoginUsersPageModel::OnDelete()
{
    if (m_users.empty())
        return FALSE;
    // Showing the record again drops text typed over it before the question is asked.
    ShowRecord(m_nCurrent);
    if (MLMessageBox(0, "Are you sure that you want to delete current record?", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    m_users.erase(m_users.begin() + m_nCurrent);
    // The index now means the following record, or the new last one: deleting 3 of 3 shows "2 of
    // 2".
    ShowRecord(m_nCurrent);
    return TRUE;
}

BOOL CLoginUsersPageModel::OnImport(const std::string& path)
{
    CLoginList imported;
    if (!imported.ImportText(path))
        return FALSE;
    m_users = std::move(imported);
    ShowRecord(0);
    return TRUE;
}

BOOL CLoginUsersPageModel::OnExport(const std::string& path)
{
    // The list in memory is exported, with changes the course does not have yet.
    const BOOL written = m_users.ExportText(path);
    ShowRecord(0);
    return written;
}

BOOL CLoginUsersPageModel::OnOK()
{
    // Cancelling first keeps a blank record of an unfinished OnAdd out of the saved file.
    OnCancelEdit();
    if (!m_users.Save(m_pPmtFile, kLoginUsersFile)) {
        MLMessageBox(kCannotSaveUsersMessage, "Error while saving list of new users.", MB_OKCANCEL | MB_ICONSTOP);
        return FALSE;
    }
    LoadCaptions();
    return TRUE;
}
