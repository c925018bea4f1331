/*
 * Supplies the fixed lists and the navigation rules of a five-page search wizard. When a page
 * becomes active, its OnSetActive posts the buttons it allows to the sheet, and the simple and
 * results pages jump by index to leave out the metadata page. Each use of the sheet is guarded, so
 * a model without one still works on its data. The metadata tree starts with placeholders and gets
 * its fields as roots open, while the other lists are constant.
 */
#include "services/CmsSearchPages.h"

// --- server ----------------------------------------------------------------------------------

const std::vector<std::string>& CCmsSearchServerModel::SampleServers()
{
    // The test servers of versions 3.0 and 4.0 of the content platform.
    static const std::vector<std::string> servers = {"cms-test-30", "cms-test-40"};
    // The list is built at the first call and lives until the program ends, so callers may keep
    // the reference.
    return servers;
}

const std::vector<std::string>& CCmsSearchServerModel::ContentTypes()
{
    static const std::vector<std::string> types = {"Course", "Book",  "Chapter",         "Page",
                                                   "Element", "Media", "External Content"};
    return types;
}

BOOL CCmsSearchServerModel::OnSetActive()
{
    // The first page has nothing to go back to, so only Next is offered.
    if (m_pSheet)
        m_pSheet->PostWizardButtons(PSWIZB_NEXT);
    return TRUE;
}

// --- simple ----------------------------------------------------------------------------------

BOOL CCmsSearchSimpleModel::OnSetActive()
{
    if (m_pSheet)
        m_pSheet->PostWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

LRESULT CCmsSearchSimpleModel::OnWizardNext()
{
    if (!m_pSheet)
        return 0;
    // The pages' order fixes the step: from simple at index 1, adding 2 gives results at 3.
    // Inserting or moving a page means changing this and the matching step in OnWizardBack.
    return m_pSheet->SetActivePage(m_pSheet->GetActiveIndex() + 2);
}

void CCmsSearchSimpleModel::OnAdvanced()
{
    // One step on from index 1 is the metadata page at 2, the one OnWizardNext leaves out.
    if (m_pSheet)
        m_pSheet->SetActivePage(m_pSheet->GetActiveIndex() + 1);
}

// --- metadata --------------------------------------------------------------------------------

namespace {

// Entries matter only to the List and Choice kinds; text fields leave them empty and keep choice
// at -1.
CmsMetadataItem Field(const std::string& label, CmsMetadataItem::Kind kind, std::vector<std::string> entries = {})
{
    CmsMetadataItem item;
    item.label = label;
    item.kind = kind;
    item.entries = std::move(entries);
    // A choice starts on its first entry; a list starts with nothing chosen.
    if (kind == CmsMetadataItem::Choice && !item.entries.empty())
        item.choice = 0;
    return item;
}

// Shared by several fields. It is built during static initialization, so FieldsOf must not be
// called from another file's static initializers, which might run earlier.
const std::vector<std::string> kItems = {"Item 1", "Item 2", "Item 3"};

} // namespace

CCmsSearchMetadataModel::CCmsSearchMetadataModel()
{
    // These labels are also the keys that FieldsOf compares, so a label changed here must be
    // changed there, or its root opens with no fields.
    for (const char* label : {"General", "Content", "Source", "Target Audience"}) {
        CmsMetadataItem root;
        root.label = label;
        root.kind = CmsMetadataItem::Root;
        // The placeholder marks a root whose fields are not yet made; OnItemExpanding looks for it
        // as the first child.
        CmsMetadataItem placeholder;
        placeholder.label = kPlaceholder;
        placeholder.kind = CmsMetadataItem::Placeholder;
        root.children.push_back(placeholder);
        m_roots.push_back(std::move(root));
    }
}

BOOL CCmsSearchMetadataModel::OnSetActive()
{
    if (m_pSheet)
        m_pSheet->PostWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

BOOL CCmsSearchMetadataModel::OnItemExpanding(size_t root)
{
    if (root >= m_roots.size())
        return FALSE;
    CmsMetadataItem& item = m_roots[root];
    // After the first opening the front child is a real field, so later openings stop here and
    // keep what the author entered. No first field may therefore carry the placeholder's label.
    if (item.children.empty() || item.children.front().label != kPlaceholder)
        return FALSE;
    // The placeholder goes before the fields are added, so "General" changes from one child to
    // seven.
    item.children.erase(item.children.begin());
    for (CmsMetadataItem& field : FieldsOf(item.label))
        item.children.push_back(std::move(field));
    return TRUE;
}

std::vector<CmsMetadataItem> CCmsSearchMetadataModel::FieldsOf(const std::string& rootLabel)
{
    using K = CmsMetadataItem;
    // The comparison is exact, and an unknown label falls through to an empty list. In "Source"
    // two fields share the label "Subject Expert", so a field is told apart by position or kind,
    // not by label alone.
    if (rootLabel == "General")
        return {Field("Title", K::Text),
                Field("Description", K::LongText),
                Field("Search Keys", K::Text),
                Field("Template Type", K::List, kItems),
                Field("Language", K::Choice, {"US English", "TBD"}),
                Field("Release Date", K::Text),
                Field("Expiration Date", K::Text)};
    if (rootLabel == "Content")
        return {Field("Company", K::Choice, {"Ambervale Quist"}),
                Field("Product", K::List, {"Corvanta", "Tessaline", "Snapwell"}),
                Field("Product Version", K::Text),
                Field("Role", K::List, {"Course Developer", "Instructional Designer", "Graphic Artist"}),
                Field("Developer Task", K::List, {"Build a Course", "Import Media", "Publish a Course"}),
                Field("Portal Task", K::List, {"Enroll Learners", "Assign a Course", "Review Scores"}),
                Field("Market Segment", K::List, kItems),
                Field("Content Version", K::Text)};
    if (rootLabel == "Source")
        return {Field("Organization", K::List, kItems), Field("Vendor", K::Text),
                Field("Author", K::Text),             Field("Owner", K::Text),
                Field("Subject Expert", K::Text),     Field("Subject Expert", K::LongText)};
    if (rootLabel == "Target Audience")
        return {Field("End User Role", K::Choice, {"Learner", "Instructor"}),
                Field("Security Level", K::List, kItems),
                Field("Target Location", K::Choice, {"North America", "Europe"})};
    return {};
}

// --- results ---------------------------------------------------------------------------------

const std::vector<CCmsSearchResultsModel::Row>& CCmsSearchResultsModel::SampleRows()
{
    static const std::vector<Row> rows = {{"Harbor at Dawn", "harbor.jpg", "48213", "3/14/03"},
                                          {"Mountain Trail", "trail.jpg", "61877", "4/2/03"},
                                          {"City Square", "square.jpg", "35540", "5/19/03"}};
    return rows;
}

const std::vector<std::pair<std::string, int>>& CCmsSearchResultsModel::Columns()
{
    static const std::vector<std::pair<std::string, int>> columns = {
        {"Label", 100}, {"FileName", 80}, {"Size", 65}, {"Modified", 55}};
    return columns;
}

BOOL CCmsSearchResultsModel::OnSetActive()
{
    // The selection outlasts a change of page: coming back with a row still selected offers Next
    // at once, and without one only Back.
    if (m_pSheet)
        m_pSheet->PostWizardButtons(m_nSelected >= 0 ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
    return TRUE;
}

LRESULT CCmsSearchResultsModel::OnWizardBack()
{
    if (!m_pSheet)
        return 0;
    // The reverse of the simple page's jump: from results at index 3, subtracting 2 gives simple
    // at 1.
    return m_pSheet->SetActivePage(m_pSheet->GetActiveIndex() - 2);
}

void CCmsSearchResultsModel::OnListClick(int selectedRow)
{
    // A row outside the sample data becomes -1: with three rows, 0 to 2 are kept and 3 is not.
    m_nSelected = selectedRow >= 0 && selectedRow < static_cast<int>(SampleRows().size()) ? selectedRow : -1;
    // A click that left no row selected changes no button.
    if (m_nSelected >= 0 && m_pSheet)
        m_pSheet->PostWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
}

// --- insert ----------------------------------------------------------------------------------

CCmsSearchInsertModel::TreeItem CCmsSearchInsertModel::SampleStructure()
{
    // Each call builds a new tree of 49 items: 1 course, 3 books, 9 chapters and 36 pages. Chapter
    // and page labels repeat under each parent, so an item is found by its whole path of labels.
    TreeItem course{"Tutorial", CourseImage, {}};
    for (int b = 1; b <= 3; ++b) {
        TreeItem book{"Book " + std::to_string(b), BookImage, {}};
        for (int c = 1; c <= 3; ++c) {
            TreeItem chapter{"Chapter " + std::to_string(c), ChapterImage, {}};
            for (int p = 1; p <= 4; ++p)
                chapter.children.push_back(TreeItem{"Page " + std::to_string(p), PageImage, {}});
            book.children.push_back(std::move(chapter));
        }
        course.children.push_back(std::move(book));
    }
    return course;
}

std::vector<std::string> CCmsSearchInsertModel::FirstSelection()
{
    // Each label must match one built by SampleStructure at its level, from the course down to the
    // page.
    return {"Tutorial", "Book 1", "Chapter 1", "Page 1"};
}

const std::vector<std::pair<std::string, std::string>>& CCmsSearchInsertModel::ContentInformation()
{
    // The values repeat the first row of SampleRows, whichever row was selected, so the two should
    // be changed together.
    static const std::vector<std::pair<std::string, std::string>> rows = {
        {"Type:", "Media"}, {"Label:", "Harbor at Dawn"}, {"Filename:", "harbor.jpg"}, {"Size:", "48213"}};
    return rows;
}

BOOL CCmsSearchInsertModel::OnSetActive()
{
    if (m_pSheet)
        m_pSheet->PostWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}
