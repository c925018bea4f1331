// What the page answers about its file (the media it uses) and the small commands it carries
// out for the view and the course builder.
#include <memory>

#include "course/HotspotArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "storage/ChunkFile.h"
#include "storage/MessageBox.h"
#include "course/PageView.h"
#include "platform/Window.h"

#include <cctype>

namespace {

constexpr int kHotspotImageKey = 10100;
constexpr int kObjectMediaKeys[] = {25, 26, 27, 300002};
constexpr int kActionMediaKeys[] = {25, 26, 27};
// Prefer the internal file; fall back to the disk file of the same name.
constexpr int kInternalFirstMode = 3;

void AddName(std::vector<std::string>& names, const std::string& name)
{
    if (!name.empty())
        names.push_back(name);
}

bool IsMediaKey(int32_t id)
{
    for (int key : kObjectMediaKeys) {
        if (key == id)
            return true;
    }
    return false;
}

// Every media name of one chunk, in the order of its variables.
void CollectChunkMediaNames(const CDataChunk& chunk, std::vector<std::string>& names)
{
    std::optional<std::vector<uint32_t>> ids = chunk.GetVariableIds();
    if (!ids)
        return;
    for (size_t n = 0; n < ids->size(); ++n) {
        DataVariable variable = chunk.GetVariableAt(static_cast<int>(n));
        if (!variable)
            continue;
        const int32_t id = variable.Id();
        if (variable.Type() == DC_DATA_SUBCHUNK) {
            // The objects' actions, one level down.
            if (std::unique_ptr<CDataChunk> sub = chunk.GetDataChunk(id)) {
                for (int key : kActionMediaKeys)
                    AddName(names, sub->GetString(key));
            }
        } else if (id == kHotspotImageKey) {
            DWORD length = 0;
            const BYTE* image = nullptr;
            CHotspotArray hotspots;
            if (chunk.GetCharArray(id, length, image) && image && hotspots.ReadFlat(image, length)) {
                for (const std::string& name : hotspots.GetActionMediaNames())
                    AddName(names, name);
            }
        } else if (IsMediaKey(id)) {
            AddName(names, chunk.GetString(id));
        }
    }
}

} // namespace

std::unique_ptr<std::vector<std::string>> CPage::GetMediaFiles(const std::string& fileName)
{
    CDataChunkArray chunks;
    const std::string& name = fileName.empty() ? m_strFileName : fileName;
    if (!chunks.LoadFile(name, m_pContainer, kInternalFirstMode)) {
        MLMessageBox(118015, "Cannot create data chunk array.", MB_ICONERROR);
        return nullptr;
    }
    auto names = std::make_unique<std::vector<std::string>>();
    for (int i = 0; i < chunks.GetCount(); ++i) {
        if (const CDataChunk* chunk = chunks.GetAt(i))
            CollectChunkMediaNames(*chunk, *names);
    }
    return names;
}

void CPage::StoreLegacyNumber()
{
    if (m_pBook)
        m_pBook->SetCurrentLegacyNumber(m_nLegacyNumber);
}

void CPage::StoreCaptionInBook()
{
    if (m_pBook)
        m_pBook->SetPageName(m_pBook->FindPage(m_pBook->GetBookId(), m_pageGuid), m_strCaption);
}

void CPage::ConvertLegacyJumps()
{
    for (auto& host : m_hosts) {
        if (host)
            host->ConvertLegacyJumps();
    }
}


void CPage::RenewQuestionIds(int argument, int relink)
{
    for (auto& host : m_hosts) {
        if (!host)
            continue;
        const std::string oldId = host->GetObjectId();
        host->RenewQuestionIds(1, argument);
        const std::string newId = host->GetObjectId();
        if (relink != 1 || newId == oldId)
            continue;
        // Only the links that named this question follow it.
        for (auto& button : m_buttons)
            button->RelinkAnswerActions(oldId, newId);
        for (auto& image : m_images)
            image->RelinkAnswerActions(oldId, newId);
        for (auto& textBox : m_hosts) {
            if (textBox && textBox->m_nType == PAGE_OBJECT_TEXT_BOX && textBox->GetHostedObject())
                textBox->GetHostedObject()->RelinkAnswerActions(oldId, newId);
        }
    }
}

namespace {

// The extension with its dot, upper-cased and followed by ";", found in a ";"-ended list.
bool ExtensionIn(const std::string& fileName, const char* list)
{
    size_t dot = fileName.find_last_of('.');
    size_t slash = fileName.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot))
        return false;
    std::string key = fileName.substr(dot) + ";";
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::string(list).find(key) != std::string::npos;
}

} // namespace

int CPage::DropMediaFile(int x, int y, const std::string& fileName)
{
    auto copyIntoCourse = [&] { return m_pParent && m_pParent->CopyFileIntoCourse(fileName) == 1; };
    if (ExtensionIn(fileName, ".GIF;.JPG;.PNG;.BMP;.RLE;.WMF;.EMF;.PCX;.TIF;")) {
        if (!copyIntoCourse())
            return 0;
        return InsertImage(1, fileName, 1, 2) ? 1 : 0;
    }
    if (ExtensionIn(fileName, ".AVI;.MPG;.MOV;.QT;")) {
        if (!copyIntoCourse())
            return 0;
        CPageObject* video = InsertVideo(0, fileName, 1, 4);
        if (!video)
            return 0;
        video->SetFileName(fileName);
        if (platform::Window* window = video->GetWindow()) {
            window->MoveWindow(x, y, 320, 250, FALSE);
            window->Invalidate();
        }
        video->ShowObject(SW_SHOW);
        return 1;
    }
    if (ExtensionIn(fileName, ".WAV;")) {
        if (!copyIntoCourse())
            return 0;
        if (CPageObject* button = InsertFunctionButton(0, 1)) {
            if (CAction* action = button->GetAction()) {
                action->m_strMediaName = fileName;
                action->m_nCode = 4;
                action->m_nStartTime = -1;
                action->m_nDuration = -1;
                action->m_nResetTime = -1;
            }
            if (platform::Window* window = button->GetWindow()) {
                window->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
                window->Invalidate();
            }
            button->ShowObject(SW_SHOW);
        }
        return 1;
    }
    // Text files become text boxes through the rich-text layer, which this page cannot reach
    // yet; every other kind makes nothing.
    return 0;
}
