/*
 * Shows a course's keyword index as a modal dialog: a keyword list on top and the topics of the
 * chosen keyword below. The window code holds no index rules; each event goes to an
 * IndexDialogLogic, which works on the two lists through thin adapters and ends the dialog through
 * a callback. The adapters hold null control pointers until CreateControls runs, and the logic's
 * inputs must be set before DoModal, because OnInitDialog opens the index. Text crosses between
 * the controls and the logic as course bytes, converted at the adapters. The dialog becomes
 * reachable once its run function is installed among the view services.
 */
#include "services/ui/IndexDlg.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "app/KestrinView.h"
#include "course/Edition.h"
#include "platform/Resources.h"
#include "platform/ui/WxText.h"
#include "services/IndexBuilder.h"
#include "storage/MessageBox.h"

namespace {

// The topics list's images from bitmap 218: 16 pixels each, white left out.
wxImageList* MakeTopicImages()
{
    // A missing or unreadable bitmap yields an empty list, not null, so the caller can assign the
    // result unchecked.
    auto* images = new wxImageList(16, 16, true, 1);
    platform::ResourceData data;
    if (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text("BITMAP"),
                                                platform::ResourceKey::Number(CIndexDlg::kTopicsBitmap), data) ||
        !data.bytes)
        return images;
    wxMemoryInputStream stream(data.bytes, data.size);
    wxImage strip(stream, wxBITMAP_TYPE_BMP);
    if (!strip.IsOk())
        return images;
    // The mask must be set before the strip is cut, since each cut piece takes its transparency
    // from it.
    strip.SetMaskColour(255, 255, 255);
    // Only whole 16-pixel cells are taken: a strip 50 wide gives cells at 0, 16 and 32, and the
    // last 2 pixels are dropped. A strip lower than 16 gives none.
    for (int x = 0; x + 16 <= strip.GetWidth() && strip.GetHeight() >= 16; x += 16)
        images->Add(wxBitmap(strip.GetSubImage(wxRect(x, 0, 16, 16))));
    return images;
}

wxString Text(const std::string& text)
{
    return platform::WxFromCourseText(text);
}

std::string Bytes(const wxString& text)
{
    return platform::CourseTextFromWx(text);
}

} // namespace

// Lets the logic drive a wxListBox by row number. The item data is kept as an untyped pointer, so
// the list box neither owns nor frees what it refers to.
class CIndexDlg::KeywordList : public IndexListBox {
public:
    wxListBox* box = nullptr;
    void ResetContent() override { box->Clear(); }
    int GetCount() const override { return int(box->GetCount()); }
    std::string GetText(int item) const override { return Bytes(box->GetString(unsigned(item))); }
    intptr_t GetItemData(int item) const override
    {
        return reinterpret_cast<intptr_t>(box->GetClientData(unsigned(item)));
    }
    void SetItemData(int item, intptr_t data) override
    {
        box->SetClientData(unsigned(item), reinterpret_cast<void*>(data));
    }
    int InsertString(int item, const std::string& text) override { return box->Insert(Text(text), unsigned(item)); }
    // Gives -1 when no keyword is selected.
    int GetCurSel() const override { return box->GetSelection(); }
    // wxWidgets sends no event for a selection made in code, so this does not itself trigger the
    // ListTopics handler.
    void SetCurSel(int item) override { box->SetSelection(item); }
    void SetTopIndex(int item) override { box->SetFirstItem(item); }
};

class CIndexDlg::TopicsList : public IndexListCtrl {
public:
    wxListCtrl* list = nullptr;
    void DeleteAllItems() override { list->DeleteAllItems(); }
    int GetItemCount() const override { return list->GetItemCount(); }
    int InsertItem(int row, const std::string& text, int image) override
    {
        return int(list->InsertItem(row, Text(text), image));
    }
    // The pointer-sized setter is used because the plain one takes a long, which would cut a
    // 64-bit value on Windows.
    void SetItemData(int row, intptr_t data) override { list->SetItemPtrData(row, wxUIntPtr(data)); }
    intptr_t GetItemData(int row) const override { return intptr_t(list->GetItemData(row)); }
    void SetItemText(int row, int column, const std::string& text, int image) override
    {
        list->SetItem(row, column, Text(text), image);
    }
    std::string GetItemText(int row, int column) const override { return Bytes(list->GetItemText(row, column)); }
    int GetSelectedRow() const override
    {
        // The search starts before the first row and gives -1 when nothing is selected; the list
        // is single-selection, so the first hit is the only one.
        return int(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    }
};

CIndexDlg::CIndexDlg(wxWindow* parent)
    : CAppDialog(kTemplateId, parent), m_keywords(std::make_unique<KeywordList>()),
      m_topics(std::make_unique<TopicsList>()),
      m_logic(std::make_unique<IndexDialogLogic>(*m_keywords, *m_topics))
{
    // The logic has no window of its own and closes the dialog through this callback, which
    // captures the dialog and so must not be called after it is gone.
    m_logic->m_endDialog = [this](int result) { EndDialog(result); };
}

CIndexDlg::~CIndexDlg()
{
    // Closed in the destructor's body, while the adapters and the child controls still exist.
    m_logic->Close();
}

wxListBox* CIndexDlg::GetKeywordList() const
{
    return dynamic_cast<wxListBox*>(GetDlgItem(IDC_KEYWORDS));
}

wxListCtrl* CIndexDlg::GetTopicsList() const
{
    return dynamic_cast<wxListCtrl*>(GetDlgItem(IDC_TOPICS));
}

void CIndexDlg::CreateControls()
{
    SetTitle(L"Index");
    SetTemplateSize(256, 218);
    auto t = Template();
    t.Edit(IDC_KEYWORD, 7, 7, 129, 14);
    // These four buttons are created and bound like the others, but being hidden and disabled they
    // cannot be reached by mouse or keyboard.
    for (wxWindow* hidden : std::initializer_list<wxWindow*>{
             t.Button(IDC_LIST_TOPICS, "List Topics", 147, 7, 50, 14), t.Button(IDC_READ_INDEX, "Read Index", 199, 7, 50, 14),
             t.Button(IDC_ADD_PAGES, "Add Pages", 199, 22, 50, 14),
             t.Button(IDC_EXPORT_HTML, "Export Html", 91, 197, 49, 14)}) {
        hidden->Hide();
        hidden->Disable();
    }
    t.Text(IDC_KEYWORD_LABEL, "Select keyword to list related topics:", 7, 29, 186, 8);
    m_keywords->box = new wxListBox(this, IDC_KEYWORDS, t.Units(7, 41), t.UnitsSize(188, 63), 0, nullptr, wxLB_SINGLE);
    wxWindow* exclude = t.Button(IDC_EXCLUDE, "&Exclude", 201, 42, 47, 15);
    if constexpr (!kEditionFlag)
        exclude->Hide();
    t.Text(IDC_TOPICS_LABEL, "Select topic to display:", 7, 108, 242, 8);
    m_topics->list = new wxListCtrl(this, IDC_TOPICS, t.Units(7, 118), t.UnitsSize(242, 73),
                                    wxLC_REPORT | wxLC_SINGLE_SEL);
    t.Button(IDC_DISPLAY, "Display", 146, 197, 50, 14);
    t.Button(IDOK, "&Close", 199, 197, 50, 14);

    Bind(
        wxEVT_TEXT,
        [this](wxCommandEvent& event) {
            const wxString typed = event.GetString();
            const std::string text = Bytes(typed);
            // A letter the course's code page lacks begins no keyword; its text would convert
            // to nothing, which begins every one.
            if (!typed.empty() && text.empty())
                m_logic->ListTopics();
            else
                m_logic->KeywordTyped(text);
        },
        IDC_KEYWORD);
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { m_logic->ListTopics(); }, IDC_KEYWORDS);
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { m_logic->ListTopics(); }, IDC_KEYWORDS);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { m_logic->Display(); }, IDC_TOPICS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic->Display(); }, IDC_DISPLAY);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic->ListTopics(); }, IDC_LIST_TOPICS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic->ReadIndex(); }, IDC_READ_INDEX);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic->AddPages(); }, IDC_ADD_PAGES);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic->Exclude(); }, IDC_EXCLUDE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic->ExportHtml(); }, IDC_EXPORT_HTML);
}

BOOL CIndexDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    wxListCtrl* topics = m_topics->list;
    // The list control takes ownership of the image list, so nothing here deletes it.
    topics->AssignImageList(MakeTopicImages(), wxIMAGE_LIST_SMALL);
    // Room for a vertical scroll bar is kept back so that two equal columns fit without sideways
    // scrolling: a client width of 416 with a 16-pixel bar gives 200 each.
    const int width = (topics->GetClientSize().GetWidth() - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X)) / 2;
    topics->AppendColumn(Text(MLGetString(3004, "Title")), wxLIST_FORMAT_LEFT, width);
    topics->AppendColumn(Text(MLGetString(3005, "Location")), wxLIST_FORMAT_LEFT, width);
    if (wxWindow* keyword = GetDlgItem(IDC_KEYWORD))
        keyword->SetFocus();
    if (m_logic->m_bAutoExport) {
        if (wxWindow* close = GetDlgItem(IDOK))
            close->Disable();
        if (wxWindow* display = GetDlgItem(IDC_DISPLAY))
            display->Disable();
    }
    // Comes last, so the columns, the images and the button states are in place before the logic
    // opens the index.
    m_logic->Open();
    return FALSE;
}

void CIndexDlg::OnOK()
{
    m_logic->OnClose();
}

int RunIndexDialog(const std::string& indexFile, CPmtFile* container, const std::string& exportPath,
                   CNavObjBase& book, int& pageNumber, std::string& word)
{
    CIndexDlg dialog(nullptr);
    IndexDialogLogic& logic = dialog.Logic();
    // The container and the book are borrowed: the caller must keep both alive until this returns.
    logic.m_pContainer = container;
    logic.m_strIndexFile = indexFile;
    logic.m_strExportPath = exportPath;
    logic.m_pBook = &book;
    const int result = dialog.DoModal();
    // Both outputs are overwritten whatever the result, so a caller should look at the returned
    // value before using them.
    pageNumber = logic.m_nChosenPage;
    word = logic.m_strChosenKeyword;
    return result;
}

void InstallIndexDialog()
{
    InstallIndexBuilder();
    // The current set is swapped out for an empty one, changed in one entry and put back, which
    // keeps the other services as they were.
    ViewServices services = SetViewServices({});
    services.wordIndex = RunIndexDialog;
    SetViewServices(std::move(services));
}
