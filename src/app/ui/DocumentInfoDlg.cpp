/*
 * Fills two small dialogs, a read-only form of seven texts and a fixed busy notice, each laid out
 * in template units and closed by an OK button. In the form, SetTexts puts the caller's list into
 * the string members and DoDataExchange carries them to the edits, so SetTexts has to come before
 * that exchange for its texts to be seen.
 */
#include "app/ui/DocumentInfoDlg.h"

#include <wx/textctrl.h>

CViewDocumentInfo::CViewDocumentInfo(wxWindow* parent) : CAppDialog(414, parent) {}

void CViewDocumentInfo::SetTexts(const std::vector<std::string>& texts)
{
    // This order is the order of the caller's list. With three texts, entries 3 to 6 become empty,
    // so a second call leaves nothing of the first behind.
    std::string* members[] = {&m_strTitle,   &m_strSubject,  &m_strAuthor,  &m_strManager,
                              &m_strCompany, &m_strCategory, &m_strComments};
    for (size_t i = 0; i < std::size(members); ++i)
        *members[i] = i < texts.size() ? texts[i] : std::string();
}

void CViewDocumentInfo::CreateControls()
{
    SetTitle(L"Document Information");
    SetTemplateSize(250, 178);
    auto t = Template();
    const struct {
        int id;
        const char* label;
    } rows[] = {{kTitle, "Title"},     {kSubject, "Subject"}, {kAuthor, "Author"},    {kManager, "Manager"},
                {kCompany, "Company"}, {kCategory, "Category"}};
    // Each row takes 16 units: Title starts at 7 and Category at 87, so Comments starts at 103 and
    // ends at 153, just above the button at 157.
    int y = 7;
    for (const auto& row : rows) {
        t.Text(wxID_ANY, row.label, 7, y + 2, 50, 8);
        t.Edit(row.id, 60, y, 183, 12, wxTE_READONLY);
        y += 16;
    }
    t.Text(wxID_ANY, "Comments", 7, y + 2, 50, 8);
    t.Edit(kComments, 60, y, 183, 50, wxTE_READONLY | wxTE_MULTILINE);
    t.Button(IDOK, "OK", 193, 157, 50, 14);
}

void CViewDocumentInfo::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    DDX_Text(dx, kCategory, m_strCategory);
    DDX_Text(dx, kComments, m_strComments);
    DDX_Text(dx, kCompany, m_strCompany);
    DDX_Text(dx, kManager, m_strManager);
    DDX_Text(dx, kAuthor, m_strAuthor);
    DDX_Text(dx, kSubject, m_strSubject);
    DDX_Text(dx, kTitle, m_strTitle);
}

CAlertDlg::CAlertDlg(wxWindow* parent) : CAppDialog(228, parent) {}

void CAlertDlg::CreateControls()
{
    SetTitle(L"Alert");
    SetTemplateSize(150, 50);
    auto t = Template();
    t.Text(wxID_ANY, "Device is Busy.", 7, 9, 136, 8, wxALIGN_CENTRE_HORIZONTAL);
    t.Button(IDOK, "OK", 50, 29, 50, 14);
}
