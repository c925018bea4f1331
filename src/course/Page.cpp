// The page record: construction, the PAGEDATA exchange and the teardown of its objects.
#include "course/Page.h"

#include "course/CourseSettings.h"
#include "course/PageView.h"
#include "storage/Counters.h"
#include "storage/ProgramSettings.h"

int g_bLoadingMasterPage = 0;
std::string g_strQuestionFilePattern = "Q%u";
std::string g_strPageFilePattern = "F%u";

// Delegates the whole setup, then changes the export patterns. Those are globals, so one page
// built with the setting on switches them for the whole program, and nothing here switches them
// back.
CPage::CPage(CPageView* view, CNavObjBase* book, const CGuid& pageGuid,
             const std::string& fileName, CPmtFile* container, int pageId)
    : CPage(view, book, pageGuid, fileName, container, pageId, 0)
{
    if (static_cast<int>(g_SettingsUseLowerCaseHtmlFileNames) != 0) {
        g_strQuestionFilePattern = "q%u";
        g_strPageFilePattern = "f%u";
    }
}

CPage::CPage(CPageView* view, CNavObjBase* book, const CGuid& pageGuid,
             const std::string& fileName, CPmtFile* container, int pageId, int)
{
    // Init has to run first: it sets the page id to -1, which would wipe the id assigned below.
    Init(view, fileName);
    m_pContainer = container;
    m_pBook = book;
    m_nPageId = pageId;
    m_pageGuid = pageGuid;
}

// DeleteAllObjects still calls the view through m_pParent, so a view that is set must outlive the
// page. The old background is released separately because DeleteAllObjects leaves it alone.
CPage::~CPage()
{
    DeleteAllObjects();
    m_pOldBackground.reset();
}

// Resets the record to an empty, unloaded page. The container, the book and the page GUID are left
// for the constructor to fill, and the object lists are not emptied here.
void CPage::Init(CPageView* view, const std::string& fileName)
{
    m_pParent = view;
    m_pageData.SetChunkId(200);
    m_pageData.SetName("PAGEDATA");
    m_bLoaded = 0;
    ResetControlIds();
    m_nReservedId = -1;
    m_bMasterQuestionWarned = 0;
    m_pBackground.reset();
    m_pOldBackground.reset();
    m_pGradient.reset();
    m_strFileName = fileName;
    m_strCaption.clear();
    m_file.m_nMode = CAppFile::modeInternal;
    m_nPageId = -1;
    m_bBackgroundColor = 0;
    // Needs m_pParent, set at the top, to reach the course settings. The course colour serves
    // until ExchangePageData reads a colour stored with the page.
    m_crBackground = GetCourseBackgroundColor();
}

// Falls back to 0, which is black, when there is no view or the view has no course settings.
COLORREF CPage::GetCourseBackgroundColor() const
{
    if (!m_pParent)
        return 0;
    CCourseSettings* settings = m_pParent->GetCourseSettings();
    return settings ? settings->m_crBkgColor : 0;
}

platform::Window* CPage::GetViewWindow() const
{
    return m_pParent ? m_pParent->GetWindow() : nullptr;
}

// Does nothing for a page without a view or a view without a window, so the teardown can call it
// unconditionally.
void CPage::InvalidateView()
{
    if (platform::Window* view = GetViewWindow())
        view->Invalidate(TRUE);
}

// Direction 1 copies the fields into the PAGEDATA record; every other value reads them back from
// it.
void CPage::ExchangePageData(int direction)
{
    m_pageData.SetName("PAGEDATA");
    if (direction == 1) {
        m_pageData.SetInt(PAGEDATA_BACKGROUND_COLOR, static_cast<int>(m_crBackground));
        m_pageData.SetInt(PAGEDATA_BACKGROUND_FLAG, m_bBackgroundColor);
        m_pageData.SetString(PAGEDATA_CAPTION, m_strCaption);
        m_pageData.SetInt(PAGEDATA_PAGE_ID, m_nPageId);
        int32_t parts[4];
        m_pageGuid.GetParts(&parts[0], &parts[1], &parts[2], &parts[3]);
        m_pageData.SetInt(PAGEDATA_GUID_1, parts[0]);
        m_pageData.SetInt(PAGEDATA_GUID_2, parts[1]);
        m_pageData.SetInt(PAGEDATA_GUID_3, parts[2]);
        m_pageData.SetInt(PAGEDATA_GUID_4, parts[3]);
        m_pageData.SetInt(PAGEDATA_LEGACY_NUMBER, m_nLegacyNumber);
        m_pageData.SetInt(PAGEDATA_RESERVED_ID, m_nReservedId);
        // The same four parts are reused, so the page GUID must already be stored at this point.
        m_reservedGuid.GetParts(&parts[0], &parts[1], &parts[2], &parts[3]);
        m_pageData.SetInt(PAGEDATA_RESERVED_GUID_1, parts[0]);
        m_pageData.SetInt(PAGEDATA_RESERVED_GUID_2, parts[1]);
        m_pageData.SetInt(PAGEDATA_RESERVED_GUID_3, parts[2]);
        m_pageData.SetInt(PAGEDATA_RESERVED_GUID_4, parts[3]);
        return;
    }

    // The colour goes through a signed int because the record stores integers; the cast back
    // restores the same bits. The field changes only when the key is found.
    int color = static_cast<int>(m_crBackground);
    if (m_pageData.GetInt(PAGEDATA_BACKGROUND_COLOR, color))
        m_crBackground = static_cast<COLORREF>(color);
    // A stored flag other than 0 is reduced to 1, so the field holds just 0 or 1 after a
    // successful read.
    if (m_pageData.GetInt(PAGEDATA_BACKGROUND_FLAG, m_bBackgroundColor))
        m_bBackgroundColor = m_bBackgroundColor != 0 ? 1 : 0;
    // The caption is replaced without a test for the key, unlike the colour.
    m_strCaption = m_pageData.GetString(PAGEDATA_CAPTION);
    m_pageData.GetInt(PAGEDATA_PAGE_ID, m_nPageId);
    // The page GUID always comes from the book entry the page was built for.
    m_pageData.GetInt(PAGEDATA_LEGACY_NUMBER, m_nLegacyNumber);
    m_pageData.GetInt(PAGEDATA_RESERVED_ID, m_nReservedId);
    int32_t parts[4];
    // The parts start from the current GUID, so a part whose read leaves its variable alone keeps
    // its present value.
    m_reservedGuid.GetParts(&parts[0], &parts[1], &parts[2], &parts[3]);
    int found = 0;
    found += m_pageData.GetInt(PAGEDATA_RESERVED_GUID_1, parts[0]) ? 1 : 0;
    found += m_pageData.GetInt(PAGEDATA_RESERVED_GUID_2, parts[1]) ? 1 : 0;
    found += m_pageData.GetInt(PAGEDATA_RESERVED_GUID_3, parts[2]) ? 1 : 0;
    found += m_pageData.GetInt(PAGEDATA_RESERVED_GUID_4, parts[3]) ? 1 : 0;
    // One part found is enough to rebuild the GUID; with none found it is not touched.
    if (found != 0)
        m_reservedGuid.SetParts(static_cast<uint32_t>(parts[0]), static_cast<uint32_t>(parts[1]),
                                static_cast<uint32_t>(parts[2]), static_cast<uint32_t>(parts[3]));
}

// Empties the page but keeps its record fields, such as caption, id and colours. On a page that is
// already empty the loops do nothing, and the view is still cleared of its selection and
// repainted.
void CPage::DeleteAllObjects()
{
    // The selection goes first, while the objects it may refer to still exist.
    if (m_pParent)
        m_pParent->ClearSelection();

    while (!m_images.empty()) {
        // The picture is freed while the object is alive; erasing the entry then destroys the
        // object, since the list owns it.
        m_images.front()->FreePicture();
        m_images.erase(m_images.begin());
    }
    m_pGradient.reset();
    while (!m_videos.empty())
        m_videos.erase(m_videos.begin());
    while (!m_hosts.empty())
        m_hosts.pop_back();
    // This pointer owns nothing, so it is cleared before the buttons are destroyed and cannot be
    // left dangling.
    m_pHotKeyButton = nullptr;
    while (!m_buttons.empty())
        m_buttons.pop_back();
    while (!m_editors.empty())
        m_editors.erase(m_editors.begin());
    if (m_pBackground) {
        m_pBackground->FreePicture();
        m_pBackground.reset();
    }
    // The kept chunks belong to the content just removed; without this a later save could write
    // them back into the emptied page.
    m_keptChunks.clear();

    // Comes last, so the repaint it requests finds the objects already gone.
    InvalidateView();
}
