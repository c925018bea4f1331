/*
 * Builds the wx side of the publishing pages: content server search, the content server accounts,
 * two course wizard pages, the distribution destinations and the course's HTML settings. A page
 * lays out its controls in dialog template units and leaves state and decisions to a model or
 * values object. DoDataExchange carries fields between the two, in a direction set by the exchange
 * object. Event handlers usually save the controls into the model first, let the model act, then
 * show the result, so that what the learner typed is not overwritten. Controls are looked up again
 * by id, so they must exist before OnInitDialog fills them.
 */
#include "services/ui/PublishingPages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/imaglist.h>
#include <wx/mstream.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <functional>
#include <map>

#include "app/ui/AppControls.h"
#include "objects/image/ui/ImagePreview.h"
#include "platform/Resources.h"
#include "storage/Counters.h"
#include "storage/MessageBox.h"
#include "storage/ui/WindowFunctionsWx.h"

namespace {

// Keeps the template id with a control that is created directly instead of through the builder,
// and hands the same pointer back with its own type, so Combo and List can create, register and
// return in one expression.
template <class Control>
Control* Placed(Control* control, int id)
{
    KeepControlId(control, id);
    return control;
}

// Position and size are in template units, which the builder converts for the page. The box starts
// empty; the pages fill it in OnInitDialog.
wxComboBox* Combo(wxWindow* page, DialogTemplateBuilder& t, int id, int x, int y, int w, int h, long style)
{
    return Placed(new wxComboBox(page, WxControlId(id), wxEmptyString, t.Units(x, y), t.UnitsSize(w, h), 0,
                                 nullptr, style),
                  id);
}

// Report view and single selection are fixed here, so the one row SelectedRow finds is the whole
// selection; the style argument only adds to them.
CAppListCtrl* List(wxWindow* page, DialogTemplateBuilder& t, int id, int x, int y, int w, int h, long style)
{
    return Placed(new CAppListCtrl(page, WxControlId(id), t.Units(x, y), t.UnitsSize(w, h),
                                   wxLC_REPORT | wxLC_SINGLE_SEL | style),
                  id);
}

// Gives null both when the page has no control with this id and when the control is of another
// class, so one test by the caller covers both.
template <class Control>
Control* Find(const CAppPropertyPage* page, int id)
{
    return dynamic_cast<Control*>(page->GetDlgItem(id));
}

// A control that does not exist is passed over, so callers can apply a whole set of states without
// testing each one.
void EnableItem(const CAppPropertyPage* page, int id, bool enable)
{
    if (wxWindow* control = page->GetDlgItem(id))
        control->Enable(enable);
}

// Columns are numbered from 0 in the order given, and rows must bring their cells in that same
// order.
void AddColumns(CAppListCtrl* list, const std::vector<std::pair<std::string, int>>& columns)
{
    long index = 0;
    for (const auto& [title, width] : columns)
        list->InsertColumn(index++, WxText(title), wxLIST_FORMAT_LEFT, width);
}

// The search starts before the first row, so row 0 can be found too. The result is -1 both for no
// choice and for a missing list, and the models receive that value as it is.
int SelectedRow(const CAppListCtrl* list)
{
    return list ? static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) : -1;
}

// Binds the list's click notifications (a row chosen, or the choice gone) to the handler.
void OnListClicks(CAppListCtrl* list, std::function<void()> handler)
{
    if (!list)
        return;
    // Each binding keeps its own copy of the handler, but what the handler captures must live as
    // long as the list does. Moving from one row to another can raise both events, so the handler
    // may run twice and must cope with no row being selected; the pages read the selection afresh
    // on every call.
    list->Bind(wxEVT_LIST_ITEM_SELECTED, [handler](wxListEvent&) { handler(); });
    list->Bind(wxEVT_LIST_ITEM_DESELECTED, [handler](wxListEvent&) { handler(); });
}

// A 16 x 16 picture of the program's bitmap resources, cyan standing for "transparent".
wxBitmap MaskedResourceBitmap(UINT id)
{
    platform::ResourceData data;
    // A picture that is missing or unreadable is replaced by a bitmap of the same size instead of
    // being left out. The tree items name their pictures by position in the image list, so a gap
    // would shift the pictures after it.
    if (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text("BITMAP"), platform::ResourceKey::Number(id),
                                                 data) ||
        !data.bytes)
        return wxBitmap(16, 16);
    wxMemoryInputStream stream(data.bytes, data.size);
    wxImage image(stream, wxBITMAP_TYPE_BMP);
    if (!image.IsOk())
        return wxBitmap(16, 16);
    // Rescale's default quality picks the nearest pixel and blends nothing, so the cyan stays
    // exact for the mask set next.
    if (image.GetWidth() != 16 || image.GetHeight() != 16)
        image.Rescale(16, 16);
    // Only pixels of exactly 0, 255, 255 become transparent; 0, 254, 255 would still be drawn.
    image.SetMaskColour(0, 255, 255);
    return wxBitmap(image);
}

} // namespace

// --- factory ---------------------------------------------------------------------------------

const std::vector<std::string>& PublishingPageClasses()
{
    // These names must match the keys of the table in CreatePublishingPage: a name that stands
    // only here would get no page from it.
    static const std::vector<std::string> names = {
        "CCmsSearchServer",       "CCmsSearchSimple",        "CCmsSearchMetadata", "CCmsSearchResults",
        "CCmsSearchInsert",       "CPageCourseWizCmsSelect", "CPageCourseWizCmsResults",
        "CPageAppOptionsContent", "CPageDestWeb",            "CPageDestExe",       "CPageDestEmail",
        "CPageDestFtp",           "CPageCourseHtml"};
    return names;
}

// The name must match a key exactly, upper and lower case included; an unknown one gives null.
// Each call makes a new page, which the caller owns.
std::unique_ptr<CAppPropertyPage> CreatePublishingPage(const std::string& className)
{
    using Maker = std::unique_ptr<CAppPropertyPage> (*)();
    // The entries are functions, not pages, so filling the table on the first call constructs no
    // page. Lambdas without captures convert to the plain function pointer type used here.
    static const std::map<std::string, Maker> makers = {
        {"CCmsSearchServer", [] { return std::unique_ptr<CAppPropertyPage>(new CCmsSearchServer); }},
        {"CCmsSearchSimple", [] { return std::unique_ptr<CAppPropertyPage>(new CCmsSearchSimple); }},
        {"CCmsSearchMetadata", [] { return std::unique_ptr<CAppPropertyPage>(new CCmsSearchMetadata); }},
        {"CCmsSearchResults", [] { return std::unique_ptr<CAppPropertyPage>(new CCmsSearchResults); }},
        {"CCmsSearchInsert", [] { return std::unique_ptr<CAppPropertyPage>(new CCmsSearchInsert); }},
        {"CPageCourseWizCmsSelect", [] { return std::unique_ptr<CAppPropertyPage>(new CPageCourseWizCmsSelect); }},
        {"CPageCourseWizCmsResults", [] { return std::unique_ptr<CAppPropertyPage>(new CPageCourseWizCmsResults); }},
        {"CPageAppOptionsContent", [] { return std::unique_ptr<CAppPropertyPage>(new CPageAppOptionsContent); }},
        {"CPageDestWeb", [] { return std::unique_ptr<CAppPropertyPage>(new CPageDestWeb); }},
        {"CPageDestExe", [] { return std::unique_ptr<CAppPropertyPage>(new CPageDestExe); }},
        {"CPageDestEmail", [] { return std::unique_ptr<CAppPropertyPage>(new CPageDestEmail); }},
        {"CPageDestFtp", [] { return std::unique_ptr<CAppPropertyPage>(new CPageDestFtp); }},
        {"CPageCourseHtml", [] { return std::unique_ptr<CAppPropertyPage>(new CPageCourseHtml); }},
    };
    const auto found = makers.find(className);
    return found == makers.end() ? nullptr : found->second();
}

// --- content-server search: source -----------------------------------------------------------

void CCmsSearchServer::CreateControls()
{
    SetCaption("Content Server Search - Source");
    SetTemplateSize(268, 142);
    auto t = Template();
    t.Group(wxID_ANY, "Please select the content server and type of content to seach for:", 7, 7, 254, 128);
    t.Text(wxID_ANY, "Content Server:", 20, 30, 70, 8);
    // The box sorts its entries, so an index into it is a position in the sorted list and not in
    // SampleServers. With "B" and "A" appended in that order, index 0 is "A".
    Combo(GetWindow(), t, CCmsSearchServerModel::kServerCombo, 95, 28, 150, 12, wxCB_READONLY | wxCB_SORT);
    t.Text(wxID_ANY, "Content Type:", 20, 55, 70, 8);
    Combo(GetWindow(), t, CCmsSearchServerModel::kTypeCombo, 95, 53, 150, 12, wxCB_READONLY);
}

// The model gets the chosen entries as indexes, not as text, so the order of the entries in both
// boxes is part of what the stored numbers mean.
void CCmsSearchServer::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_CBIndex(dx, CCmsSearchServerModel::kServerCombo, m_model.m_nServer);
    DDX_CBIndex(dx, CCmsSearchServerModel::kTypeCombo, m_model.m_nContentType);
}

// The sheet goes to the model before the base class runs. The entries are added after it, so the
// first one of each box is selected here by hand, and the model's indexes follow with the next
// exchange that saves.
BOOL CCmsSearchServer::OnInitDialog()
{
    m_model.m_pSheet = GetSheet();
    CAppPropertyPage::OnInitDialog();
    if (auto* servers = Find<wxComboBox>(this, CCmsSearchServerModel::kServerCombo)) {
        for (const std::string& server : CCmsSearchServerModel::SampleServers())
            servers->Append(WxText(server));
        servers->SetSelection(0);
    }
    if (auto* types = Find<wxComboBox>(this, CCmsSearchServerModel::kTypeCombo)) {
        for (const std::string& type : CCmsSearchServerModel::ContentTypes())
            types->Append(WxText(type));
        types->SetSelection(0);
    }
    return TRUE;
}

// The model is given the sheet again on each activation, ahead of its own OnSetActive, so it never
// acts on a pointer left from before. The base class comes last and its answer is the page's.
BOOL CCmsSearchServer::OnSetActive()
{
    m_model.m_pSheet = GetSheet();
    m_model.OnSetActive();
    return CAppPropertyPage::OnSetActive();
}

// --- content-server search: simple -----------------------------------------------------------

void CCmsSearchSimple::CreateControls()
{
    SetCaption("Content Server Search - Simple");
    SetTemplateSize(268, 142);
    auto t = Template();
    t.Group(wxID_ANY, "Please enter search criteria:", 7, 7, 254, 128);
    const struct {
        const char* label;
        UINT id;
    } edits[] = {{"Title:", CCmsSearchSimpleModel::kTitle},
                 {"Keywords:", CCmsSearchSimpleModel::kKeywords},
                 {"Filename:", CCmsSearchSimpleModel::kFileName},
                 {"Extension:", CCmsSearchSimpleModel::kExtension}};
    // The four edit rows start at 22, 40, 58 and 76. The loop leaves top at 94, so the operator
    // row has its label at 96 and its buttons at 95, and Advanced stands at 112. Another row in
    // the table moves all of these down by 18.
    int top = 22;
    for (const auto& edit : edits) {
        t.Text(wxID_ANY, edit.label, 18, top + 2, 45, 8);
        t.Edit(static_cast<int>(edit.id), 65, top, 185, 12);
        top += 18;
    }
    t.Text(wxID_ANY, "Operator:", 18, top + 2, 45, 8);
    // The last argument marks the first button of a group, and the exchange names the whole group
    // by that button. AND is therefore 0 in m_nOperator and OR is 1; changing the order of the
    // buttons would change the meaning of the number.
    t.Radio(CCmsSearchSimpleModel::kAnd, "AND", 65, top + 1, 35, 10, true);
    t.Radio(CCmsSearchSimpleModel::kOr, "OR", 105, top + 1, 35, 10, false);
    t.Button(CCmsSearchSimpleModel::kAdvanced, "Advanced >>", 195, top + 18, 55, 14);
}

void CCmsSearchSimple::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, CCmsSearchSimpleModel::kTitle, m_model.m_strTitle);
    DDX_Text(dx, CCmsSearchSimpleModel::kKeywords, m_model.m_strKeywords);
    DDX_Text(dx, CCmsSearchSimpleModel::kFileName, m_model.m_strFileName);
    DDX_Text(dx, CCmsSearchSimpleModel::kExtension, m_model.m_strExtension);
    DDX_Radio(dx, CCmsSearchSimpleModel::kAnd, m_model.m_nOperator);
}

// The Advanced button's event travels up to its parent, so it is bound on the page window and
// filtered by id.
BOOL CCmsSearchSimple::OnInitDialog()
{
    m_model.m_pSheet = GetSheet();
    CAppPropertyPage::OnInitDialog();
    GetWindow()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_model.OnAdvanced(); },
                      WxControlId(CCmsSearchSimpleModel::kAdvanced));
    return TRUE;
}

BOOL CCmsSearchSimple::OnSetActive()
{
    m_model.m_pSheet = GetSheet();
    m_model.OnSetActive();
    return CAppPropertyPage::OnSetActive();
}

LRESULT CCmsSearchSimple::OnWizardNext()
{
    return m_model.OnWizardNext();
}

// --- content-server search: metadata ---------------------------------------------------------

void CCmsSearchMetadata::CreateControls()
{
    SetCaption("Content Server Search - Metadata ");
    SetTemplateSize(268, 142);
}

namespace {

// Picks the kind of grid row that fits the field. The name is made of the two positions, so the
// second field of the first root is "0.1" whatever its label says. The new property is not owned
// here: the grid takes it over when it is appended.
wxPGProperty* MakeProperty(const CmsMetadataItem& field, size_t root, size_t index)
{
    // Labels repeat (every root's placeholder, two "Subject Expert" fields): names may not.
    const wxString name = wxString::Format(L"%zu.%zu", root, index);
    switch (field.kind) {
    case CmsMetadataItem::Text:
    case CmsMetadataItem::Placeholder:
    case CmsMetadataItem::Root:
        return new wxStringProperty(WxText(field.label), name, WxText(field.text));
    case CmsMetadataItem::LongText:
        return new wxLongStringProperty(WxText(field.label), name, WxText(field.text));
    case CmsMetadataItem::List:
    case CmsMetadataItem::Choice: {
        wxPGChoices choices;
        for (const std::string& entry : field.entries)
            choices.Add(WxText(entry));
        // The entries are added without values of their own, so each one's value is its position
        // from 0. A choice of -1 means nothing chosen: the row is made with entry 0 and then set
        // to unspecified, which shows as blank.
        auto* property = new wxEnumProperty(WxText(field.label), name, choices, field.choice >= 0 ? field.choice : 0);
        if (field.choice < 0)
            property->SetValueToUnspecified();
        return property;
    }
    }
    return nullptr;
}

} // namespace

// Builds the grid from the model's roots, one category for each, in the model's order. That order
// matters later: both event handlers find their way back to the model by position alone.
BOOL CCmsSearchMetadata::OnInitDialog()
{
    m_model.m_pSheet = GetSheet();
    CAppPropertyPage::OnInitDialog();
    wxPanel* page = GetWindow();
    m_pTree = new wxPropertyGrid(page, WxControlId(CCmsSearchMetadataModel::kTree), wxPoint(0, 0),
                                 page->GetClientSize(), wxPG_DEFAULT_STYLE | wxCLIP_CHILDREN);
    KeepControlId(m_pTree, CCmsSearchMetadataModel::kTree);
    for (size_t r = 0; r < m_model.m_roots.size(); ++r) {
        const CmsMetadataItem& root = m_model.m_roots[r];
        // The category names begin with "root", so they cannot clash with the "0.1" style names of
        // the fields.
        wxPGProperty* category = m_pTree->Append(new wxPropertyCategory(WxText(root.label), wxString::Format(L"root%zu", r)));
        for (size_t c = 0; c < root.children.size(); ++c)
            m_pTree->AppendIn(category, MakeProperty(root.children[c], r, c));
        // Each category starts closed with the children the model has so far; opening it lets the
        // model supply others.
        m_pTree->Collapse(category);
    }
    // Properties that are not categories can expand as well, hence the test. The categories are
    // the direct children of the grid's root and were appended in order, so their position there
    // is the index into m_roots.
    m_pTree->Bind(wxEVT_PG_ITEM_EXPANDED, [this](wxPropertyGridEvent& event) {
        wxPGProperty* property = event.GetProperty();
        if (property && property->IsCategory())
            OnItemExpanding(static_cast<size_t>(property->GetIndexInParent()));
    });
    m_pTree->Bind(wxEVT_PG_CHANGED, &CCmsSearchMetadata::OnPropertyChanged, this);
    // The grid follows the page's client area. Skip lets the other size handlers see the event
    // too.
    page->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        if (m_pTree)
            m_pTree->SetSize(GetWindow()->GetClientSize());
        event.Skip();
    });
    return TRUE;
}

// Asks the model first. When it reports no change, the rows already in the grid stay; otherwise
// they are thrown away and made again from the model's new children.
void CCmsSearchMetadata::OnItemExpanding(size_t root)
{
    if (!m_pTree || !m_model.OnItemExpanding(root))
        return;
    wxPGProperty* category = m_pTree->GetRoot()->Item(static_cast<unsigned int>(root));
    if (!category)
        return;
    // Drawing is held back until Thaw, so the half-filled category is not seen between the
    // deletion and the last append.
    m_pTree->Freeze();
    category->DeleteChildren();
    // Taken only after the model's OnItemExpanding has run, because that call may replace the
    // children.
    const std::vector<CmsMetadataItem>& fields = m_model.m_roots[root].children;
    for (size_t c = 0; c < fields.size(); ++c)
        m_pTree->AppendIn(category, MakeProperty(fields[c], root, c));
    m_pTree->Expand(category);
    m_pTree->Thaw();
    m_pTree->RefreshGrid();
}

// Writes an edited row back into the model. The row's position and its category's position are the
// way there: the second row of the third category is m_roots[2].children[1]. Grid and model must
// therefore keep the same order.
void CCmsSearchMetadata::OnPropertyChanged(wxPropertyGridEvent& event)
{
    wxPGProperty* property = event.GetProperty();
    // Properties directly under the grid's root are categories and hold no field.
    if (!property || !property->GetParent() || property->GetParent() == m_pTree->GetRoot())
        return;
    const size_t root = static_cast<size_t>(property->GetParent()->GetIndexInParent());
    const size_t index = static_cast<size_t>(property->GetIndexInParent());
    if (root >= m_model.m_roots.size() || index >= m_model.m_roots[root].children.size())
        return;
    CmsMetadataItem& field = m_model.m_roots[root].children[index];
    // Uses the same convention as MakeProperty: -1 for an unspecified value, otherwise the entry's
    // position. The other kinds are stored as text.
    if (field.kind == CmsMetadataItem::List || field.kind == CmsMetadataItem::Choice)
        field.choice = property->IsValueUnspecified() ? -1 : static_cast<int>(property->GetValue().GetLong());
    else
        field.text = BytesOf(property->GetValueAsString());
}

BOOL CCmsSearchMetadata::OnSetActive()
{
    m_model.m_pSheet = GetSheet();
    m_model.OnSetActive();
    return CAppPropertyPage::OnSetActive();
}

// --- content-server search: results ----------------------------------------------------------

void CCmsSearchResults::CreateControls()
{
    SetCaption("Content Server Search - Results");
    SetTemplateSize(268, 142);
    auto t = Template();
    t.Group(wxID_ANY, "Please select object to insert:", 7, 7, 254, 128);
    List(GetWindow(), t, CCmsSearchResultsModel::kList, 15, 20, 238, 90, 0);
    t.Button(CCmsSearchResultsModel::kPreview, "Preview", 203, 115, 50, 14);
}

// No value is exchanged for the list. The chosen row reaches the model through OnListClick and
// OnSetActive instead.
void CCmsSearchResults::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    dx.PrepareCtrl(CCmsSearchResultsModel::kList);
}

// The columns must exist before the rows can fill them. The click handler is bound last, so
// filling the list does not notify the page.
BOOL CCmsSearchResults::OnInitDialog()
{
    m_model.m_pSheet = GetSheet();
    CAppPropertyPage::OnInitDialog();
    auto* list = Find<CAppListCtrl>(this, CCmsSearchResultsModel::kList);
    if (!list)
        return TRUE;
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    AddColumns(list, CCmsSearchResultsModel::Columns());
    for (const auto& row : CCmsSearchResultsModel::SampleRows())
        list->AddRowFromArray(-1, {row.label, row.fileName, row.size, row.modified});
    OnListClicks(list, [this] { OnListClick(); });
    return TRUE;
}

void CCmsSearchResults::OnListClick()
{
    m_model.OnListClick(SelectedRow(Find<CAppListCtrl>(this, CCmsSearchResultsModel::kList)));
}

// The selection is read from the list again before the model's OnSetActive runs, so the model
// decides on what is chosen now and not on the last click it heard of.
BOOL CCmsSearchResults::OnSetActive()
{
    m_model.m_pSheet = GetSheet();
    m_model.m_nSelected = SelectedRow(Find<CAppListCtrl>(this, CCmsSearchResultsModel::kList));
    m_model.OnSetActive();
    return CAppPropertyPage::OnSetActive();
}

LRESULT CCmsSearchResults::OnWizardBack()
{
    return m_model.OnWizardBack();
}

// --- content-server search: insert -----------------------------------------------------------

void CCmsSearchInsert::CreateControls()
{
    SetCaption("Content Server Search - Insert");
    SetTemplateSize(268, 142);
    auto t = Template();
    t.Group(wxID_ANY, "Please choose where insert the content:", 7, 7, 130, 128);
    auto* tree = new wxTreeCtrl(GetWindow(), WxControlId(CCmsSearchInsertModel::kTree), t.Units(13, 19), t.UnitsSize(118, 110),
                                wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_FULL_ROW_HIGHLIGHT | wxTR_SINGLE);
    // Registered under its template id by hand, since OnInitDialog looks the tree up again by that
    // id.
    KeepControlId(tree, CCmsSearchInsertModel::kTree);
    t.Text(wxID_ANY, "Content Information:", 143, 9, 118, 8);
    // The header is hidden, but OnInitDialog still adds two columns: in report view the cells and
    // their widths depend on them.
    List(GetWindow(), t, CCmsSearchInsertModel::kInfoList, 143, 20, 118, 60, wxLC_NO_HEADER);
    t.Group(wxID_ANY, "Insert Options", 143, 88, 118, 47);
    t.Check(CCmsSearchInsertModel::kCheckout, "Checkout content", 150, 102, 105, 10);
    t.Check(CCmsSearchInsertModel::kInsertCopy, "Insert copy of content", 150, 117, 105, 10);
}

// The tree and the list are only prepared and have no value in the model; the two check boxes are
// stored as numbers.
void CCmsSearchInsert::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    dx.PrepareCtrl(CCmsSearchInsertModel::kTree);
    dx.PrepareCtrl(CCmsSearchInsertModel::kInfoList);
    DDX_Check(dx, CCmsSearchInsertModel::kInsertCopy, m_model.m_nInsertCopy);
    DDX_Check(dx, CCmsSearchInsertModel::kCheckout, m_model.m_nCheckout);
}

BOOL CCmsSearchInsert::OnInitDialog()
{
    m_model.m_pSheet = GetSheet();
    CAppPropertyPage::OnInitDialog();
    auto* tree = Find<wxTreeCtrl>(this, CCmsSearchInsertModel::kTree);
    if (tree) {
        // The pictures go in by the order of kImageBitmaps, and a tree item's image number is a
        // position in this list. The 4 is only the starting capacity.
        auto* images = new wxImageList(16, 16, true, 4);
        for (const UINT id : CCmsSearchInsertModel::kImageBitmaps)
            images->Add(MaskedResourceBitmap(id));
        // AssignImageList gives the list to the tree, which deletes it; SetImageList would leave
        // that to the page.
        tree->AssignImageList(images);
        // Adds a whole subtree by calling itself, which is why it is a named std::function: a
        // lambda held by auto could not refer to itself. It captures locals by reference and must
        // not outlive this method. The same picture serves the normal and the selected state.
        std::function<void(const wxTreeItemId&, const CCmsSearchInsertModel::TreeItem&)> addChildren =
            [&](const wxTreeItemId& parent, const CCmsSearchInsertModel::TreeItem& item) {
                for (const auto& child : item.children)
                    addChildren(tree->AppendItem(parent, WxText(child.label), child.image, child.image), child);
            };
        const auto structure = CCmsSearchInsertModel::SampleStructure();
        const wxTreeItemId root = tree->AddRoot(WxText(structure.label), structure.image, structure.image);
        addChildren(root, structure);
        // "Page 1" of "Chapter 1" of "Book 1".
        wxTreeItemId item = root;
        // The root is level 0, so the walk starts at 1 and takes the first child once for each
        // further level: a path of three levels means two steps. Only the length of FirstSelection
        // is used, not its labels. A level without children gives an invalid item, which ends the
        // walk, and then nothing is selected.
        for (size_t depth = 1; depth < CCmsSearchInsertModel::FirstSelection().size() && item.IsOk(); ++depth) {
            wxTreeItemIdValue cookie;
            item = tree->GetFirstChild(item, cookie);
        }
        if (item.IsOk()) {
            tree->EnsureVisible(item);
            tree->SelectItem(item);
        }
    }
    if (auto* info = Find<CAppListCtrl>(this, CCmsSearchInsertModel::kInfoList)) {
        AddColumns(info, {{"Field", 60}, {"Value", 100}});
        for (const auto& [field, value] : CCmsSearchInsertModel::ContentInformation())
            info->AddRowFromArray(-1, {field, value});
    }
    return TRUE;
}

BOOL CCmsSearchInsert::OnSetActive()
{
    m_model.m_pSheet = GetSheet();
    m_model.OnSetActive();
    return CAppPropertyPage::OnSetActive();
}

// --- account dialog --------------------------------------------------------------------------

void CAccountInfoDlg::CreateControls()
{
    SetTitle(L"Account Information");
    SetTemplateSize(202, 168);
    auto t = Template();
    const struct {
        const char* label;
        UINT id;
        long style;
    } edits[] = {{"Account Name:", CAccountInfoModel::kName, 0},
                 {"Server URL:", CAccountInfoModel::kServer, 0},
                 {"User Name:", CAccountInfoModel::kUser, 0},
                 {"Password:", CAccountInfoModel::kPassword, wxTE_PASSWORD}};
    // The rows start at 9, 29, 49 and 69, and the last edit ends at 81, just above the Mapping
    // group at 88. A fifth row would run into that group.
    int top = 9;
    for (const auto& edit : edits) {
        t.Text(wxID_ANY, edit.label, 7, top + 2, 55, 8);
        t.Edit(static_cast<int>(edit.id), 65, top, 130, 12, edit.style);
        top += 20;
    }
    t.Group(wxID_ANY, "Mapping", 7, 88, 188, 50);
    t.Radio(CAccountInfoModel::kTopicMapping, "Corvanta Page => Tessaline Topic", 15, 101, 170, 10, true);
    t.Radio(CAccountInfoModel::kGroupMapping, "Corvanta Page => Tessaline Group", 15, 118, 170, 10, false);
    t.Button(IDOK, "OK", 91, 147, 50, 14);
    t.Button(IDCANCEL, "Cancel", 145, 147, 50, 14);
}

// Works on m_fields, which is a copy the dialog owns, so nothing typed here touches the caller's
// account until RunAccountDialog copies it back. The mapping is stored by position: 0 for the
// topic button, 1 for the group button.
void CAccountInfoDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    DDX_Text(dx, CAccountInfoModel::kName, m_fields.m_strName);
    DDX_Text(dx, CAccountInfoModel::kPassword, m_fields.m_strPassword);
    DDX_Text(dx, CAccountInfoModel::kServer, m_fields.m_strServer);
    DDX_Text(dx, CAccountInfoModel::kUser, m_fields.m_strUser);
    DDX_Radio(dx, CAccountInfoModel::kTopicMapping, m_fields.m_nMapping);
}

// --- content servers page --------------------------------------------------------------------

void CPageAppOptionsContent::CreateControls()
{
    SetCaption("Content Servers");
    SetTemplateSize(302, 118);
    auto t = Template();
    List(GetWindow(), t, CPageAppOptionsContentModel::kList, 7, 7, 230, 104, 0);
    t.Button(CPageAppOptionsContentModel::kAdd, "&Add", 245, 7, 50, 14);
    t.Button(CPageAppOptionsContentModel::kEdit, "&Edit", 245, 25, 50, 14);
    t.Button(CPageAppOptionsContentModel::kRemove, "&Remove", 245, 43, 50, 14);
    t.Button(CPageAppOptionsContentModel::kSetDefault, "Set as &Default", 245, 61, 50, 14);
}

// The model loads its accounts before ShowRows asks for them. Clicks are bound only after the
// first filling, and the buttons are set last, when the model knows its rows and its selection.
BOOL CPageAppOptionsContent::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    auto* list = Find<CAppListCtrl>(this, CPageAppOptionsContentModel::kList);
    if (list) {
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        AddColumns(list, {{"Account", 100}, {"Server", 100}, {"User", 100}});
    }
    m_model.OnInitDialog();
    ShowRows();
    OnListClicks(list, [this] { OnListClick(); });
    wxPanel* page = GetWindow();
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, WxControlId(CPageAppOptionsContentModel::kAdd));
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); }, WxControlId(CPageAppOptionsContentModel::kEdit));
    UpdateButtons();
    return TRUE;
}

void CPageAppOptionsContent::ShowRows()
{
    auto* list = Find<CAppListCtrl>(this, CPageAppOptionsContentModel::kList);
    if (!list)
        return;
    // The selection comes from the model and not from the list, which is about to be emptied.
    const int selected = m_model.GetSelectedRow();
    // The model decides the order; the list shows it without notifying the page back.
    list->SetEvtHandlerEnabled(false);
    // Emptying the list deselects the current row. With the list's handlers on, that would call
    // OnListClick with -1 and the model would lose its selection.
    list->DeleteAllItems();
    // The three cells follow the order of the Account, Server and User columns. The row's item
    // data goes along with them, so a row can be told apart independently of its place.
    for (const auto& row : m_model.GetRows())
        list->AddRowFromArray(row.itemData, {row.cells[0], row.cells[1], row.cells[2]});
    if (selected >= 0)
        list->SelectRow(selected);
    list->SetEvtHandlerEnabled(true);
}

// The model must hear of the new selection before UpdateButtons, since the button states come from
// the model.
void CPageAppOptionsContent::OnListClick()
{
    m_model.OnListClick(SelectedRow(Find<CAppListCtrl>(this, CPageAppOptionsContentModel::kList)));
    UpdateButtons();
}

void CPageAppOptionsContent::UpdateButtons()
{
    const auto buttons = m_model.UpdateButtons();
    EnableItem(this, CPageAppOptionsContentModel::kAdd, buttons.add);
    EnableItem(this, CPageAppOptionsContentModel::kEdit, buttons.edit);
    EnableItem(this, CPageAppOptionsContentModel::kRemove, buttons.remove);
    EnableItem(this, CPageAppOptionsContentModel::kSetDefault, buttons.setDefault);
}

// The dialog edits a copy, which goes back only on OK; after Cancel the caller's fields are as
// they were. The result is returned as well, so the model can tell the two apart.
int CPageAppOptionsContent::RunAccountDialog(CAccountInfoModel& fields)
{
    // The page passes no parent: the dialog stands over the application's top window.
    CAccountInfoDlg dialog(nullptr);
    dialog.m_fields = fields;
    const int result = dialog.DoModal();
    if (result == IDOK)
        fields = dialog.m_fields;
    return result;
}

// The model runs the steps and calls back when it needs the dialog, so it needs no window of its
// own. The rows are rebuilt only when it reports a change; the buttons are refreshed in either
// case.
void CPageAppOptionsContent::OnAdd()
{
    if (m_model.OnAdd([this](CAccountInfoModel& fields) { return RunAccountDialog(fields); }))
        ShowRows();
    UpdateButtons();
}

// Follows the same path as OnAdd, with the model deciding which account goes into the dialog.
void CPageAppOptionsContent::OnEdit()
{
    if (m_model.OnEdit([this](CAccountInfoModel& fields) { return RunAccountDialog(fields); }))
        ShowRows();
    UpdateButtons();
}

// --- course wizard ---------------------------------------------------------------------------

WizardPicture::WizardPicture() = default;
// Defined here because destroying the unique_ptr needs the full definition of ImagePreview, which
// this source includes.
WizardPicture::~WizardPicture() = default;

// Puts the wizard's picture where the page's empty placeholder text stands, so the template
// decides its place and size. A second call does nothing, and without a page or a placeholder no
// picture is made.
void WizardPicture::Create(wxWindow* page)
{
    if (m_pImage || !page)
        return;
    wxWindow* place = FindControl(page, kWizardPicturePlace);
    if (!place)
        return;
    const wxRect rect = place->GetRect();
    // GetRight and GetBottom give the last pixel inside the rectangle, while a RECT ends one past
    // it. A placeholder at x 10 and 100 wide has GetRight 109, so the RECT's right edge is 110.
    m_pImage = std::make_unique<ImagePreview>(page, RECT{rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1},
                                              static_cast<UINT>(NextControlId()), nullptr);
    CImage& image = m_pImage->Image();
    // Scroll bars are turned off and scaling is turned on, so the picture is fitted to the
    // placeholder's area instead of being scrolled in it.
    image.m_bScrollBars = 0;
    image.m_bScale = 1;
    image.FreePicture();
    image.LoadResourcePicture(kWizardPicture);
    image.Invalidate();
}

// Also false before Create has run, or when Create found no placeholder.
bool WizardPicture::HasPicture() const
{
    return m_pImage && m_pImage->Image().HasPicture();
}

void CPageCourseWizCmsSelect::CreateControls()
{
    SetCaption("Course Wizard - Search Content Server");
    SetTemplateSize(319, 138);
    auto t = Template();
    // An empty text that only reserves the area; WizardPicture::Create looks it up by this id and
    // takes its rectangle.
    t.Text(kWizardPicturePlace, "", 7, 7, 102, 123);
    t.Group(wxID_ANY, "Select Content Server", 117, 7, 195, 40);
    Combo(GetWindow(), t, CPageCourseWizCmsSelectModel::kServerCombo, 127, 22, 175, 12, wxCB_READONLY | wxCB_SORT);
    t.Group(wxID_ANY, "Enter name of course to search for", 117, 55, 195, 40);
    t.Edit(CPageCourseWizCmsSelectModel::kCourseName, 127, 72, 175, 12);
}

// The server is exchanged by its text and not by its index, so the sorting of the box does not
// affect what the model stores.
void CPageCourseWizCmsSelect::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    dx.PrepareCtrl(kWizardPicturePlace);
    DDX_Text(dx, CPageCourseWizCmsSelectModel::kCourseName, m_model.m_strCourseName);
    DDX_CBString(dx, CPageCourseWizCmsSelectModel::kServerCombo, m_model.m_strServerName);
}

// The model's own OnInitDialog comes after the base class, and the server list and the preselected
// name are read from the model only after that. The box is therefore filled and set by hand here.
BOOL CPageCourseWizCmsSelect::OnInitDialog()
{
    m_model.m_pSheet = GetSheet();
    CAppPropertyPage::OnInitDialog();
    m_picture.Create(GetWindow());
    m_model.OnInitDialog();
    if (auto* servers = Find<wxComboBox>(this, CPageCourseWizCmsSelectModel::kServerCombo)) {
        for (const std::string& server : m_model.m_servers)
            servers->Append(WxText(server));
        servers->SetStringSelection(WxText(m_model.m_strServerName));
    }
    // Passes the name on with every change of the text, so the model need not wait for a full
    // exchange. It is bound late, so what the page set up before this point does not count as
    // typing.
    GetWindow()->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        m_model.OnCourseNameChanged(BytesOf(event.GetString()));
    }, WxControlId(CPageCourseWizCmsSelectModel::kCourseName));
    return TRUE;
}

BOOL CPageCourseWizCmsSelect::OnSetActive()
{
    m_model.m_pSheet = GetSheet();
    m_model.OnSetActive();
    return CAppPropertyPage::OnSetActive();
}

// Saves the controls first, so the model handles Back with the name and the server as they stand
// on the page.
LRESULT CPageCourseWizCmsSelect::OnWizardBack()
{
    UpdateData(TRUE);
    return m_model.OnWizardBack();
}

void CPageCourseWizCmsResults::CreateControls()
{
    SetCaption("Course Wizard - Search Results");
    SetTemplateSize(319, 138);
    auto t = Template();
    t.Text(kWizardPicturePlace, "", 7, 7, 102, 123);
    t.Group(wxID_ANY, "Select a course to load", 117, 7, 195, 124);
    List(GetWindow(), t, CPageCourseWizCmsResultsModel::kList, 124, 18, 181, 55, wxLC_SORT_ASCENDING);
    t.Text(wxID_ANY, "Save this course locally as:", 124, 77, 120, 8);
    t.Edit(CPageCourseWizCmsResultsModel::kPath, 124, 88, 130, 12, wxTE_PROCESS_ENTER);
    t.Button(CPageCourseWizCmsResultsModel::kBrowse, "Browse", 258, 87, 47, 14);
    t.Check(CPageCourseWizCmsResultsModel::kCheckout, "Checkout course", 124, 105, 120, 10);
    t.Check(CPageCourseWizCmsResultsModel::kStructureOnly, "Load course structure only", 124, 118, 120, 10);
}

// Check boxes and path are stored in the model. The button, the picture's place and the list are
// only prepared; the chosen row travels through OnListClick.
void CPageCourseWizCmsResults::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, CPageCourseWizCmsResultsModel::kCheckout, m_model.m_nCheckout);
    DDX_Check(dx, CPageCourseWizCmsResultsModel::kStructureOnly, m_model.m_nStructureOnly);
    DDX_Text(dx, CPageCourseWizCmsResultsModel::kPath, m_model.m_strPath);
    dx.PrepareCtrl(CPageCourseWizCmsResultsModel::kBrowse);
    dx.PrepareCtrl(kWizardPicturePlace);
    dx.PrepareCtrl(CPageCourseWizCmsResultsModel::kList);
}

// The list gets its columns, then its rows, then its handler, so filling it reports no clicks. The
// control states are worked out by the model and shown at the very end, when all the controls they
// apply to are in place.
BOOL CPageCourseWizCmsResults::OnInitDialog()
{
    m_model.m_pSheet = GetSheet();
    CAppPropertyPage::OnInitDialog();
    m_picture.Create(GetWindow());
    if (auto* list = Find<CAppListCtrl>(this, CPageCourseWizCmsResultsModel::kList)) {
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        AddColumns(list, CPageCourseWizCmsResultsModel::Columns());
        for (const auto& row : CPageCourseWizCmsResultsModel::SampleRows())
            list->AddRowFromArray(-1, {row.title, row.developer, row.version, row.modified});
        OnListClicks(list, [this] { OnListClick(); });
    }
    wxPanel* page = GetWindow();
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, WxControlId(CPageCourseWizCmsResultsModel::kBrowse));
    page->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheckout(); },
               WxControlId(CPageCourseWizCmsResultsModel::kCheckout));
    // This box affects no other control, so saving it to the model is enough; the checkout box
    // goes through OnCheckout, because the model may answer it with new states.
    page->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateData(TRUE); },
               WxControlId(CPageCourseWizCmsResultsModel::kStructureOnly));
    m_model.UpdateControls();
    ShowControls();
    return TRUE;
}

// Shows what the model last decided and decides nothing itself, so the model must be up to date
// before the call.
void CPageCourseWizCmsResults::ShowControls()
{
    const auto controls = m_model.GetControls();
    EnableItem(this, CPageCourseWizCmsResultsModel::kBrowse, controls.browse);
    EnableItem(this, CPageCourseWizCmsResultsModel::kPath, controls.path);
    EnableItem(this, CPageCourseWizCmsResultsModel::kCheckout, controls.checkout);
    EnableItem(this, CPageCourseWizCmsResultsModel::kStructureOnly, controls.structureOnly);
    // The model may change this option on its own when another control changes, so the tick is set
    // along with the enabled state.
    if (auto* structure = Find<wxCheckBox>(this, CPageCourseWizCmsResultsModel::kStructureOnly))
        structure->SetValue(m_model.m_nStructureOnly != 0);
}

// The row is read again before the model runs, and the states are shown after it, because they may
// depend on whether a row is chosen.
BOOL CPageCourseWizCmsResults::OnSetActive()
{
    m_model.m_pSheet = GetSheet();
    m_model.m_nSelected = SelectedRow(Find<CAppListCtrl>(this, CPageCourseWizCmsResultsModel::kList));
    m_model.OnSetActive();
    ShowControls();
    return CAppPropertyPage::OnSetActive();
}

// The first exchange saves a typed path and the ticks, because the second writes the model over
// the controls. Without it, anything typed since the last save would be lost on a click in the
// list.
void CPageCourseWizCmsResults::OnListClick()
{
    UpdateData(TRUE);
    m_model.OnListClick(SelectedRow(Find<CAppListCtrl>(this, CPageCourseWizCmsResultsModel::kList)));
    ShowControls();
    UpdateData(FALSE);
}

// The page is saved first for the same reason as in OnListClick; the controls are written again
// only when the model reports a result.
void CPageCourseWizCmsResults::OnBrowse()
{
    UpdateData(TRUE);
    if (m_model.OnBrowse())
        UpdateData(FALSE);
}

// The order matters. The model may change the structure-only option, and ShowControls puts that
// into its box before UpdateData reads the boxes back. With the last two calls swapped, the old
// tick would overwrite the model's decision.
void CPageCourseWizCmsResults::OnCheckout()
{
    if (auto* checkout = Find<wxCheckBox>(this, CPageCourseWizCmsResultsModel::kCheckout))
        m_model.OnCheckout(checkout->GetValue() ? 1 : 0);
    ShowControls();
    UpdateData(TRUE);
}

// --- distribution destinations ---------------------------------------------------------------

namespace {

// The part the web page and the local path page have in common; only the label over the folder
// differs. Binding the Browse button is left to each page, since the handler belongs to the page.
void FolderPageControls(DialogTemplateBuilder& t, const char* label)
{
    t.Check(destination::kHtml, "HTML", 7, 7, 60, 10);
    t.Check(destination::kSingleExe, "Single File Exe", 7, 21, 80, 10);
    t.Text(wxID_ANY, label, 7, 39, 120, 8);
    t.Edit(destination::kFolder, 7, 50, 130, 12);
    t.Button(destination::kBrowse, "Browse", 141, 49, 48, 14);
}

} // namespace

void CPageDestWeb::CreateControls()
{
    SetCaption("Web Publishing Wizard");
    SetTemplateSize(196, 127);
    auto t = Template();
    FolderPageControls(t, "Build Directory");
    t.Text(wxID_ANY,
           "You must supply a directory for where Corvanta will place all files before publishing them to your web "
           "site.\n\nThe Web Publishing Wizard will then send all files in this directory to your web site.",
           7, 68, 182, 54);
    // The page has no OnInitDialog of its own, so the button is bound as soon as it exists.
    GetWindow()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, WxControlId(destination::kBrowse));
}

void CPageDestWeb::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, destination::kHtml, m_values.m_bHtml);
    DDX_Check(dx, destination::kSingleExe, m_values.m_bSingleExe);
    DDX_Text(dx, destination::kFolder, m_values.m_strFolder);
    // The limit applies only when saving, and after DDX_Text, because the check looks at the
    // stored string and not at the control.
    if (dx.m_bSaveAndValidate)
        DDV_MaxChars(dx, m_values.m_strFolder, destination::kMaxFolderChars, destination::kFolder);
}

// Saves before browsing, so the ticks and a typed folder survive the write-back that follows a
// chosen folder.
void CPageDestWeb::OnBrowse()
{
    UpdateData(TRUE);
    if (m_values.Browse(GetWindow()))
        UpdateData(FALSE);
}

void CPageDestExe::CreateControls()
{
    SetCaption("Local Path / CD-ROM");
    SetTemplateSize(196, 127);
    auto t = Template();
    FolderPageControls(t, "Destination");
    GetWindow()->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, WxControlId(destination::kBrowse));
}

void CPageDestExe::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, destination::kHtml, m_values.m_bHtml);
    DDX_Check(dx, destination::kSingleExe, m_values.m_bSingleExe);
    dx.PrepareCtrl(destination::kFolder);
    DDX_Text(dx, destination::kFolder, m_values.m_strFolder);
}

// The write-back renews the whole page and not just the folder, hence the save at the start.
void CPageDestExe::OnBrowse()
{
    UpdateData(TRUE);
    if (m_values.Browse(GetWindow()))
        UpdateData(FALSE);
}

void CPageDestEmail::CreateControls()
{
    SetCaption("E-Mail");
    SetTemplateSize(196, 127);
    auto t = Template();
    t.Check(destination::kSingleExe, "Single File Exe", 7, 7, 80, 10);
    t.Text(wxID_ANY, "Recipient's E-Mail Address", 7, 23, 180, 8);
    t.Edit(destination::kAddress, 7, 33, 182, 12);
    t.Text(wxID_ANY, "Sender's E-Mail Address", 7, 49, 180, 8);
    t.Edit(destination::kSecondEdit, 7, 59, 182, 12);
    t.Text(wxID_ANY, "SMTP Server", 7, 75, 88, 8);
    // An open box, not a read-only one: a server that is not in the list can be typed in.
    Combo(GetWindow(), t, destination::kSmtpCombo, 7, 85, 88, 12, wxCB_DROPDOWN | wxCB_SORT);
    t.Text(wxID_ANY, "SMTP Password", 101, 75, 88, 8)->Hide();
    // Hidden and disabled, but still created, because DoDataExchange exchanges the password
    // through it.
    wxTextCtrl* password = t.Edit(destination::kPassword, 101, 85, 88, 12, wxTE_PASSWORD);
    password->Hide();
    password->Disable();
    t.Text(wxID_ANY, "Your server must be able to accept files larger than 4MB of data.", 7, 104, 182, 18);
}

// The length of the server name is checked right after it has been read and before the password is
// exchanged.
void CPageDestEmail::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, destination::kSingleExe, m_values.m_bSingleExe);
    DDX_Text(dx, destination::kAddress, m_values.m_strRecipient);
    DDX_Text(dx, destination::kSecondEdit, m_values.m_strSender);
    dx.PrepareCtrl(destination::kSmtpCombo);
    DDX_CBString(dx, destination::kSmtpCombo, m_values.m_strSmtpServer);
    if (dx.m_bSaveAndValidate)
        DDV_MaxChars(dx, m_values.m_strSmtpServer, destination::kMaxSmtpChars, destination::kSmtpCombo);
    DDX_Text(dx, destination::kPassword, m_values.m_strSmtpPassword);
    // After a failed save the focus goes to the server box, the field with the length limit.
    if (dx.Failed() && dx.m_bSaveAndValidate)
        if (wxWindow* combo = GetDlgItem(destination::kSmtpCombo))
            combo->SetFocus();
}

BOOL CPageDestEmail::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    if (auto* combo = Find<wxComboBox>(this, destination::kSmtpCombo)) {
        // The text in the box is remembered before the entries are added and put back with
        // ChangeValue, which, unlike SetValue, sends no text event.
        const wxString shown = combo->GetValue();
        for (const std::string& server : m_values.ServerList())
            combo->Append(WxText(server));
        // The edit field keeps what the exchange put there; the entries are only offered.
        combo->ChangeValue(shown);
    }
    return TRUE;
}

void CPageDestFtp::CreateControls()
{
    SetCaption("FTP");
    SetTemplateSize(196, 127);
    auto t = Template();
    t.Check(destination::kSingleExe, "Single File Exe", 7, 7, 80, 10);
    const struct {
        const char* label;
        UINT id;
        long style;
    } edits[] = {{"FTP Address", destination::kAddress, 0},
                 {"User", destination::kSecondEdit, 0},
                 {"Password", destination::kPassword, wxTE_PASSWORD},
                 {"Proxy", destination::kProxy, 0}};
    // The labels start at 22, 47, 72 and 97, each with its edit 9 below. The last edit ends at
    // 118, inside the page's height of 127, so there is no room for a fifth row at this spacing.
    int top = 22;
    for (const auto& edit : edits) {
        t.Text(wxID_ANY, edit.label, 7, top, 180, 8);
        t.Edit(static_cast<int>(edit.id), 7, top + 9, 182, 12, edit.style);
        top += 25;
    }
    // Not offered to the learner, but needed by DoDataExchange: the stored value is shown in it
    // and read back from it, so it passes through the page unchanged.
    wxCheckBox* html = t.Check(destination::kHtml, "HTML", 100, 7, 60, 10);
    html->Hide();
    html->Disable();
}

// Two ids are shared with the e-mail page and mean something else here: kAddress holds the FTP
// address and kSecondEdit the user.
void CPageDestFtp::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, destination::kSingleExe, m_values.m_bSingleExe);
    DDX_Text(dx, destination::kAddress, m_values.m_strAddress);
    DDX_Text(dx, destination::kSecondEdit, m_values.m_strUser);
    DDX_Text(dx, destination::kPassword, m_values.m_strPassword);
    DDX_Text(dx, destination::kProxy, m_values.m_strProxy);
    DDX_Check(dx, destination::kHtml, m_values.m_bHtml);
}

// --- course HTML -----------------------------------------------------------------------------

using Html = CPageCourseHtmlModel;

namespace {
// The third button of the "User Functions" group, never shown: neither source chosen.
constexpr int kNoSource = 2363;
} // namespace

// Three separate radio groups, each begun by the button whose last argument is true. The exchange
// counts from that button, so the order of creation within a group fixes the stored numbers.
void CPageCourseHtml::CreateControls()
{
    SetCaption("HTML");
    SetTemplateSize(313, 226);
    auto t = Template();
    t.Group(Html::kMetaGroup, "Meta Tags", 7, 7, 299, 110);
    List(GetWindow(), t, Html::kList, 14, 19, 285, 50, 0);
    t.Text(wxID_ANY, "Name / Http-Equiv", 14, 73, 100, 8);
    t.Edit(Html::kName, 14, 83, 110, 12);
    t.Text(wxID_ANY, "Type", 132, 73, 40, 8);
    t.Radio(Html::kTypeName, "Name", 132, 84, 35, 10, true);
    t.Radio(Html::kTypeHttpEquiv, "HTTP-Equiv", 170, 84, 55, 10, false);
    t.Text(wxID_ANY, "Content:", 14, 99, 35, 8);
    t.Edit(Html::kContent, 50, 97, 175, 12);
    t.Button(Html::kAdd, "Add", 235, 81, 64, 14);
    t.Button(Html::kDelete, "Delete", 235, 97, 64, 14);
    t.Group(wxID_ANY, "Course Jump Characteristics", 7, 122, 299, 46);
    t.Text(wxID_ANY, "When a course jumps to this course, this course will appear in...", 14, 133, 285, 8);
    t.Radio(Html::kCommonWindow, "A common html course / browser window", 14, 143, 200, 10, true);
    t.Radio(Html::kUniqueWindow, "A unique html course / browser window", 14, 155, 200, 10, false);
    t.Group(wxID_ANY, "User Functions", 7, 173, 299, 46);
    t.Radio(Html::kFromFile, "From File", 14, 185, 60, 10, true);
    t.Radio(Html::kFromUrl, "From URL", 80, 185, 60, 10, false);
    // A group of radio buttons on this toolkit always shows one of them ticked; this hidden one
    // is ticked while neither source is chosen, so that "neither" shows and reads back as such.
    t.Radio(kNoSource, std::string(), 140, 185, 10, 10, false)->Hide();
    t.Edit(Html::kLocation, 14, 200, 230, 12);
    t.Button(Html::kBrowse, "Browse", 250, 199, 49, 14);
}

// The source needs help in both directions, because the model knows -1 for "neither" while the
// group has a third, hidden button for it. Shown: -1 ticks the hidden button. Saved: From File
// gives 0, From URL gives 1, and the hidden one gives 2, which becomes -1 again.
void CPageCourseHtml::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    for (const UINT id : {Html::kFromUrl, Html::kFromFile, Html::kLocation, Html::kBrowse, Html::kMetaGroup, Html::kList,
                          Html::kAdd, Html::kDelete})
        dx.PrepareCtrl(static_cast<int>(id));
    DDX_Text(dx, Html::kName, m_model.m_strName);
    DDX_Radio(dx, Html::kTypeName, m_model.m_nType);
    DDX_Text(dx, Html::kContent, m_model.m_strContent);
    DDX_Radio(dx, Html::kCommonWindow, m_model.m_nCourseJump);
    DDX_Text(dx, Html::kLocation, m_model.m_strLocation);
    // Must come before DDX_Radio. Any value outside 0 and 1 counts as neither, so an odd stored
    // number shows as no source too.
    if (!dx.m_bSaveAndValidate && (m_model.m_nSource < 0 || m_model.m_nSource > 1))
        if (auto* none = Find<wxRadioButton>(this, kNoSource))
            none->SetValue(true);
    DDX_Radio(dx, Html::kFromFile, m_model.m_nSource);
    // Without this the hidden button's position, 2, would stay in the model as if it were a
    // source.
    if (dx.m_bSaveAndValidate && m_model.m_nSource > 1)
        m_model.m_nSource = -1;
}

CAppListCtrl* CPageCourseHtml::GetList() const
{
    return Find<CAppListCtrl>(this, Html::kList);
}

// Fills the list from the stored rows and then sets the buttons to match: nothing is typed, so Add
// is off, and no row is chosen, so Delete is off.
BOOL CPageCourseHtml::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    CAppListCtrl* list = GetList();
    if (list) {
        // The titles come as one string with '|' between them; the columns must be there before
        // the rows are added.
        list->SetColumns(MLGetString(Html::IDS_COLUMNS, Html::kColumns), '|');
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
        // Each stored row's cells become the list's cells as they are.
        for (const std::string& row : m_model.m_metaTags)
            list->AddRowFromArray(-1, Html::SplitRow(row));
        list->AutoSizeColumns();
        // Choosing a row only ever turns Delete on; OnDelete turns it off again.
        list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { EnableItem(this, Html::kDelete, true); });
    }
    EnableItem(this, Html::kAdd, false);
    EnableItem(this, Html::kDelete, false);
    wxPanel* page = GetWindow();
    // Both edits share one handler, since Add depends on the two texts together.
    page->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEditChanged(); }, WxControlId(Html::kName));
    page->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEditChanged(); }, WxControlId(Html::kContent));
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, WxControlId(Html::kAdd));
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, WxControlId(Html::kDelete));
    page->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, WxControlId(Html::kBrowse));
    page->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnSourceClicked(); }, WxControlId(Html::kFromFile));
    page->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnSourceClicked(); }, WxControlId(Html::kFromUrl));
    // Called once by hand, because no click has happened yet and Browse must already fit the
    // stored source.
    OnSourceClicked();
    return TRUE;
}

// Saves the page so that the model has both current texts, then lets CanAdd judge them; it runs on
// each change of either edit.
void CPageCourseHtml::OnEditChanged()
{
    UpdateData(TRUE);
    EnableItem(this, Html::kAdd, Html::CanAdd(m_model.m_strName, m_model.m_strContent));
}

// The new row goes into the list only. The stored tags stay as they are until OnOK, so leaving the
// dialog another way drops it.
void CPageCourseHtml::OnAdd()
{
    UpdateData(TRUE);
    if (CAppListCtrl* list = GetList()) {
        list->AddRowFromArray(-1, Html::NewRowCells(m_model.m_nType, m_model.m_strName, m_model.m_strContent));
        list->AutoSizeColumns();
    }
    // Emptying the strings and then showing the model is what clears the two edits. Add is
    // switched off afterwards, because there is nothing left to add.
    m_model.m_strName.clear();
    m_model.m_strContent.clear();
    UpdateData(FALSE);
    EnableItem(this, Html::kAdd, false);
}

// Like OnAdd, this changes the list and not the stored tags. No row is selected afterwards, so
// Delete goes off until the next choice.
void CPageCourseHtml::OnDelete()
{
    if (CAppListCtrl* list = GetList())
        list->RemoveSelectedRow();
    EnableItem(this, Html::kDelete, false);
}

// Reads the two buttons directly instead of saving the page. When neither is ticked, because the
// hidden one is, the model's value stands, so BrowseEnabled gets -1 for "neither".
void CPageCourseHtml::OnSourceClicked()
{
    int source = m_model.m_nSource;
    auto* fromFile = Find<wxRadioButton>(this, Html::kFromFile);
    auto* fromUrl = Find<wxRadioButton>(this, Html::kFromUrl);
    if (fromFile && fromFile->GetValue())
        source = 0;
    else if (fromUrl && fromUrl->GetValue())
        source = 1;
    EnableItem(this, Html::kBrowse, Html::BrowseEnabled(source));
}

// BrowseUserFunctions works on the model's string in place. The save before it keeps the other
// fields, which the second exchange would otherwise set back to older values.
void CPageCourseHtml::OnBrowse()
{
    UpdateData(TRUE);
    Html::BrowseUserFunctions(m_model.m_strLocation);
    UpdateData(FALSE);
}

// FALSE keeps the learner on this page. The fields are saved first, because the model checks its
// own copy; if that check fails, the focus goes to the location.
BOOL CPageCourseHtml::OnKillActive()
{
    if (!UpdateData(TRUE))
        return FALSE;
    if (!m_model.CheckBeforeLeaving()) {
        if (wxWindow* location = GetDlgItem(Html::kLocation))
            location->SetFocus();
        return FALSE;
    }
    return TRUE;
}

// Here the edited list becomes the stored tags. Each row's cells are joined in column order, the
// reverse of the SplitRow in OnInitDialog, so the columns must keep their order between the two.
// An empty list stores no tags, while a missing list leaves the old ones. The base class runs
// last, when the model is complete.
void CPageCourseHtml::OnOK()
{
    if (CAppListCtrl* list = GetList()) {
        std::vector<std::string> rows;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            std::vector<std::string> cells;
            for (int column = 0; column < list->GetColumnCount(); ++column)
                cells.push_back(BytesOf(list->GetItemText(row, column)));
            rows.push_back(Html::JoinRow(cells));
        }
        m_model.m_metaTags = std::move(rows);
    }
    CAppPropertyPage::OnOK();
}
