#include "app/ui/MainFrameWindow.h"

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "app/KestrinApp.h"
#include "platform/TextEncoding.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxLoopDriver.h"

namespace {

int WxKeyOf(UINT virtualKey)
{
    switch (virtualKey) {
    case 0x08: return WXK_BACK;
    case 0x1B: return WXK_ESCAPE;
    case 0x21: return WXK_PAGEUP;
    case 0x22: return WXK_PAGEDOWN;
    case 0x2D: return WXK_INSERT;
    case 0x2E: return WXK_DELETE;
    default:
        if (virtualKey >= 0x70 && virtualKey <= 0x7B)
            return WXK_F1 + static_cast<int>(virtualKey - 0x70);
        return static_cast<int>(virtualKey);
    }
}

// wx menu ids stay below 0x7FFF while the commands reach 57681: each command gets a small wx
// id of its own for the whole run.
std::vector<UINT>& CommandsByWxId()
{
    static std::vector<UINT> commands;
    return commands;
}

int WxIdOf(UINT command)
{
    std::vector<UINT>& commands = CommandsByWxId();
    for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i] == command)
            return static_cast<int>(i) + 1;
    }
    commands.push_back(command);
    return static_cast<int>(commands.size());
}

UINT CommandOfWxId(int id)
{
    const std::vector<UINT>& commands = CommandsByWxId();
    return id >= 1 && static_cast<size_t>(id) <= commands.size() ? commands[static_cast<size_t>(id) - 1] : 0;
}

wxString FromCp1252(const std::string& text)
{
    return wxString::FromUTF8(platform::Cp1252ToUtf8(text));
}

class FrameWx : public wxFrame {
public:
    explicit FrameWx(MainFrameWindow* owner)
        : wxFrame(nullptr, wxID_ANY, "Corvanta", wxDefaultPosition, wxSize(820, 640)), m_owner(owner)
    {
        Bind(wxEVT_CLOSE_WINDOW, &FrameWx::OnCloseEvent, this);
        Bind(wxEVT_MENU, &FrameWx::OnMenu, this);
    }
    void Detach() { m_owner = nullptr; }

private:
    void OnCloseEvent(wxCloseEvent& event)
    {
        if (m_owner && event.CanVeto() && !m_owner->GetDocument().CanCloseFrame()) {
            event.Veto();
            return;
        }
        if (m_owner)
            m_owner->FrameGone();
        Destroy();
    }
    // Menu items and accelerators post their command without a sender, so the update
    // handlers decide.
    void OnMenu(wxCommandEvent& event)
    {
        if (m_owner)
            if (const UINT command = CommandOfWxId(event.GetId()))
                m_owner->PostCommand(command);
    }

    MainFrameWindow* m_owner;
};

wxMenuBar* MakeMenuBar()
{
    auto* file = new wxMenu;
    file->Append(WxIdOf(ID_FILE_NEW), "&New\tCtrl+N");
    file->Append(WxIdOf(ID_FILE_OPEN), "&Open...\tCtrl+O");
    file->AppendSeparator();
    file->Append(WxIdOf(ID_FILE_PRINT_SETUP), "P&rint Setup...");
    file->AppendSeparator();
    file->Append(WxIdOf(ID_APP_EXIT), "E&xit");
    auto* go = new wxMenu;
    go->Append(WxIdOf(ID_GO_FIRST), "&First Page");
    go->Append(WxIdOf(ID_GO_NEXT), "&Next Page\tPgDn");
    go->Append(WxIdOf(ID_GO_PREVIOUS), "&Previous Page\tPgUp");
    go->Append(WxIdOf(ID_GO_LAST), "&Last Page");
    auto* help = new wxMenu;
    help->Append(WxIdOf(ID_APP_ABOUT), "&About Corvanta...");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(go, "&Go");
    bar->Append(help, "&Help");
    return bar;
}

} // namespace

MainFrameWindow::MainFrameWindow() : m_pDriver(std::make_unique<platform::WxLoopDriver>())
{
    auto* frame = new FrameWx(this);
    m_pFrame = frame;
    frame->SetMenuBar(MakeMenuBar());
    std::vector<wxAcceleratorEntry> entries;
    for (const AcceleratorKey& key : FrameAccelerators()) {
        int flags = wxACCEL_NORMAL;
        if (key.control)
            flags |= wxACCEL_CTRL;
        if (key.shift)
            flags |= wxACCEL_SHIFT;
        if (key.alt)
            flags |= wxACCEL_ALT;
        entries.emplace_back(flags, WxKeyOf(key.virtualKey), WxIdOf(key.command));
    }
    frame->SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
    m_pPanel = new platform::WindowHostPanel(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pPanel, 1, wxEXPAND);
    frame->SetSizer(sizer);
    m_pPanel->SetRoot(&GetView());
    OnTitleChanged(GetWindowTitle());
}

MainFrameWindow::~MainFrameWindow()
{
    if (m_pFrame) {
        m_pPanel->SetRoot(nullptr);
        static_cast<FrameWx*>(m_pFrame)->Detach();
        m_pFrame->Destroy();
    }
}

void MainFrameWindow::FrameGone()
{
    GetView().ResetCourse();
    m_pPanel->SetRoot(nullptr);
    m_pFrame = nullptr;
    m_pPanel = nullptr;
}

void MainFrameWindow::RemoveMenu()
{
    if (m_pFrame && m_pFrame->GetMenuBar()) {
        // The accelerators stay with the frame; only the bar goes.
        wxMenuBar* bar = m_pFrame->GetMenuBar();
        m_pFrame->SetMenuBar(nullptr);
        delete bar;
    }
}

void MainFrameWindow::ShowMaximized()
{
    if (!m_pFrame)
        return;
    m_pFrame->Show();
    m_pFrame->Maximize();
    m_pPanel->SetFocus();
}

void MainFrameWindow::MakeTopmost()
{
    if (m_pFrame)
        m_pFrame->SetWindowStyleFlag(m_pFrame->GetWindowStyleFlag() | wxSTAY_ON_TOP);
}

void MainFrameWindow::CloseFrame()
{
    if (m_pFrame)
        m_pFrame->Close();
}

void MainFrameWindow::OnTitleChanged(const std::string& title)
{
    if (m_pFrame)
        m_pFrame->SetTitle(FromCp1252(title.empty() ? std::string("Corvanta") : title));
}
