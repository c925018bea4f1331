// The page while the learner works on it: its background, palettes, the page action's clock,
// hot keys, answers and resets for actions, the text boxes' spell check and index words, and
// deleting the object marked for deletion.
#include "course/ActionExecutor.h"
#include "course/Edition.h"
#include "course/Page.h"
#include "course/PageView.h"
#include "platform/Canvas.h"
#include "platform/WindowTypes.h"
#include "storage/MessageBox.h"
#include "storage/WindowFunctions.h"

namespace {

constexpr UINT kQueryNewPaletteMessage = 0x030F; // WM_QUERYNEWPALETTE
constexpr UINT kRunHotKeyButtonCommand = 34167;

} // namespace

void ResetPageQuestions(CPage* page)
{
    if (page)
        page->ResetQuestions();
}

void CPage::OnQueryNewPalette()
{
    // The first object met realises its palette in the foreground; the later ones follow.
    bool first = true;
    auto offer = [&](CPageObject* object) {
        if (!object || !object->GetWindow())
            return;
        object->GetWindow()->SendMessage(first ? kQueryNewPaletteMessage : WM_PALETTECHANGED, 0, 0);
        first = false;
    };
    for (auto& image : m_images)
        offer(image.get());
    for (auto& video : m_videos)
        offer(video.get());
    offer(m_pBackground.get());
    offer(m_pGradient.get());
    for (auto& button : m_buttons)
        offer(button.get());
}

void CPage::OnPaletteChanged(platform::Window* window)
{
    SendMessageToChildren(GetViewWindow(), WM_PALETTECHANGED,
                          reinterpret_cast<WPARAM>(window ? window->GetSafeHwnd() : nullptr), 0);
}

void CPage::DrawBackground(platform::Canvas& canvas)
{
    platform::Window* view = GetViewWindow();
    if (m_bBackgroundColor != 1 || !view)
        return;
    canvas.FillSolidRect(view->GetClientRect(), m_crBackground);
}

int CPage::HasBackground() const
{
    return m_pBackground || m_pGradient ? 1 : 0;
}

void CPage::OnTimer()
{
    // The page action's clock runs from the end of the object pass until the page goes;
    // authors edit pages without it.
    if (kEditionFlag || m_bLoaded != 1)
        return;
    m_action.OnTimer();
}

int CPage::HandleHotKey(UINT key, UINT modifiers)
{
    for (auto& button : m_buttons) {
        if (button->MatchesHotKey(key, modifiers & 0xFFFF)) {
            m_pHotKeyButton = button.get();
            if (platform::Window* view = GetViewWindow())
                view->PostMessage(WM_COMMAND, kRunHotKeyButtonCommand, 0);
            return 1;
        }
    }
    m_pHotKeyButton = nullptr;
    return 0;
}

void CPage::ResetQuestions()
{
    for (auto& host : m_hosts) {
        if (host && host->IsQuestion() == 1)
            host->ResetQuestion();
    }
}

void CPage::SelectAnswer(const std::string& questionId, const std::string& answerId)
{
    // Several hosts may carry the same question id; each is told.
    for (auto& host : m_hosts) {
        if (!host) {
            MLMessageBox(168004, "Cannot find answer to select.", MB_ICONERROR);
            return;
        }
        if (host->GetObjectId() == questionId)
            host->SelectAnswer(answerId);
    }
}

namespace {

// The editor of a text box, or none.
CHostedObject* TextBoxEditor(const std::unique_ptr<CPageObjectWindow>& host)
{
    return host && host->m_nType == PAGE_OBJECT_TEXT_BOX ? host->GetHostedObject() : nullptr;
}

} // namespace

int CPage::SpellCheckTextBoxes()
{
    int result = 0;
    for (auto& host : m_hosts) {
        if (CHostedObject* editor = TextBoxEditor(host)) {
            result = editor->CheckSpelling();
            if (result == 0)
                return 0;
        }
    }
    return result;
}

void CPage::InsertIndexBookmarks(const std::string& words)
{
    for (auto& host : m_hosts) {
        if (CHostedObject* editor = TextBoxEditor(host))
            editor->InsertIndexBookmarks(words, 0xFFFFFF, 128);
    }
}

std::string CPage::GetPlainText() const
{
    std::string text;
    for (auto& host : m_hosts) {
        if (CHostedObject* editor = TextBoxEditor(host))
            text += editor->GetPlainText();
    }
    return text;
}

int CPage::DeleteSelectedObject()
{
    auto removeFirstSelected = [&](std::vector<std::unique_ptr<CPageObject>>& list, bool freePicture) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->m_bSelected != 1)
                continue;
            if (m_pParent)
                m_pParent->RemoveFromSelection(it->get());
            if (freePicture)
                (*it)->FreePicture();
            // The view runs the hot-key button when its command arrives: never a deleted one.
            if (it->get() == m_pHotKeyButton)
                m_pHotKeyButton = nullptr;
            list.erase(it);
            return true;
        }
        return false;
    };

    if (removeFirstSelected(m_images, true)) {
        AssignPaletteModes();
        InvalidateView();
        return 1;
    }
    if (removeFirstSelected(m_videos, false)) {
        AssignPaletteModes();
        InvalidateView();
        return 1;
    }
    if (removeFirstSelected(m_buttons, false))
        return 1;
    for (auto it = m_hosts.begin(); it != m_hosts.end(); ++it) {
        if ((*it)->m_bSelected != 1)
            continue;
        if (m_pParent) {
            if ((*it)->m_nType == PAGE_OBJECT_TEXT_BOX)
                m_pParent->SetActiveEditor(nullptr);
            m_pParent->RemoveHostFromSelection(it->get());
        }
        m_hosts.erase(it);
        return 1;
    }
    // Every object the view tracks leaves its selection before it goes.
    if (m_pGradient && m_pGradient->IsMarkedForDeletion()) {
        if (m_pParent)
            m_pParent->RemoveFromSelection(m_pGradient.get());
        m_pGradient.reset();
        InvalidateView();
        return 1;
    }
    if (m_pBackground && m_pBackground->m_bSelected == 1) {
        if (m_pParent)
            m_pParent->RemoveFromSelection(m_pBackground.get());
        m_pBackground.reset();
        InvalidateView();
        return 1;
    }
    return 0;
}
