#include "app/MainFrame.h"

#include "app/KestrinApp.h"

CMainFrame::CMainFrame() : m_pOwnedView(std::make_unique<CKestrinView>())
{
    AttachView(m_pOwnedView.get());
    RECT place{0, 0, 800, 600};
    m_pView->Create(nullptr, place, WS_CHILD | WS_VISIBLE);
}

CMainFrame::~CMainFrame()
{
    m_router.RemoveTarget(this);
    if (m_pView) {
        // The view's window goes first: its destruction sends the final score report, which
        // needs the books that the reset deletes.
        m_pView->DestroyWindow();
        m_pView->ResetCourse();
    }
    m_document.OnCloseDocument();
}

void CMainFrame::AttachView(CKestrinView* view)
{
    m_pView = view;
    m_router = CommandRouter();
    m_router.AddTarget(m_pView);
    m_router.AddTarget(&m_document);
    m_router.AddTarget(this);
    m_router.AddTarget(&theApp());
    m_pView->SetDocument(&m_document);
    m_pView->SetRouter(&m_router);
    m_document.SetView(m_pView);
    m_document.m_titleChanged = [this](const std::string&) { OnTitleChanged(GetWindowTitle()); };
    m_pView->m_setFrameTitle = [this](const std::string& title) { SetCourseTitle(title); };
}

BOOL CMainFrame::OpenDocumentFile(const std::string& path)
{
    if (!path.empty() && !m_document.OnOpenDocument(path))
        return FALSE;
    m_pView->OnInitialUpdate();
    return TRUE;
}

void CMainFrame::SetCourseTitle(const std::string& title)
{
    m_strCourseTitle = title;
    OnTitleChanged(GetWindowTitle());
}

std::string CMainFrame::GetWindowTitle() const
{
    std::string text = m_document.GetTitle();
    if (!m_strCourseTitle.empty())
        text = text.empty() ? m_strCourseTitle : text + " - " + m_strCourseTitle;
    return text;
}

void CMainFrame::PostCommand(UINT id)
{
    m_pView->PostMessage(WM_COMMAND, id, 0);
}

void CMainFrame::CloseFrame()
{
    if (!m_document.CanCloseFrame())
        return;
    m_bClosed = true;
}

bool CMainFrame::OnCmdMsg(UINT id, CCmdUI* ui)
{
    if (ui)
        return false;
    switch (id) {
    case ID_FILE_CLOSE:
    case ID_APP_EXIT:
        CloseFrame();
        return true;
    default:
        return false;
    }
}

const std::vector<AcceleratorKey>& FrameAccelerators()
{
    constexpr UINT kBack = 0x08, kEscape = 0x1B, kPageUp = 0x21, kPageDown = 0x22, kInsert = 0x2D,
                   kDelete = 0x2E, kF1 = 0x70, kF3 = 0x72, kF5 = 0x74, kF6 = 0x75, kF7 = 0x76,
                   kF8 = 0x77;
    static const std::vector<AcceleratorKey> keys = {
        {true, false, false, 'E', 34186},    {true, false, false, 'N', ID_FILE_NEW},
        {true, false, false, 'O', ID_FILE_OPEN}, {true, false, false, 'P', 57607},
        {true, false, false, 'S', ID_FILE_SAVE}, {true, false, false, 'T', 34187},
        {false, false, true, kBack, 57643},  {false, true, false, kDelete, 57635},
        {false, false, false, kEscape, 32768}, {false, false, false, kF1, 57670},
        {false, true, false, kF1, 57669},    {false, false, false, kF3, 32796},
        {false, false, false, kF5, 34048},   {false, false, false, kF6, 34044},
        {false, true, false, kF6, 57681},    {false, false, false, kF7, 33044},
        {true, false, false, kF8, 34056},    {true, false, false, kInsert, 57634},
        {false, true, false, kInsert, 57637}, {false, false, false, kPageDown, ID_GO_NEXT},
        {false, false, false, kPageUp, ID_GO_PREVIOUS}, {true, false, false, 'Y', 34165},
        {true, false, false, 'Z', 34164},
    };
    return keys;
}
