#include "app/ToolTipManager.h"

#include <algorithm>
#include <fstream>

#include "platform/FileDialogs.h"
#include "platform/ReplacementFile.h"
#include "storage/MessageBox.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"
#include "storage/Registry.h"

std::string CToolTipManager::LineOf(const std::string& name, const std::string& text)
{
    return name + ":\t" + text;
}

std::string CToolTipManager::TextOf(const std::string& line)
{
    const size_t tab = line.find('\t');
    return tab == std::string::npos ? std::string() : line.substr(tab + 1);
}

int CToolTipManager::AddLine(const std::string& line)
{
    // The list box sorts its lines.
    const auto at = std::upper_bound(m_lines.begin(), m_lines.end(), line);
    const int index = static_cast<int>(at - m_lines.begin());
    m_lines.insert(at, line);
    return index;
}

BOOL CToolTipManager::Load()
{
    m_lines.clear();
    m_nEditing = -1;
    CRegistry registry;
    if (!registry.Connect(HKEY_CURRENT_USER)) {
        MLMessageBox(146002, "Cannot Open Registry.", MB_ICONSTOP);
        return FALSE;
    }
    if (!registry.Open(kKey, KEY_READ)) {
        MLMessageBox(146003, "Cannot Read Registry.", MB_ICONSTOP);
        return TRUE;
    }
    // Texts of any length are listed: a value that does not fit is read again with its size.
    for (DWORD index = 0;; ++index) {
        std::string name;
        DWORD type = 0;
        std::vector<BYTE> data(128);
        DWORD size = static_cast<DWORD>(data.size());
        if (!registry.EnumerateValues(index, name, &type, data.data(), &size)) {
            if (registry.GetErrorCode() != ERROR_MORE_DATA)
                break;
            data.resize(size);
            if (!registry.EnumerateValues(index, name, &type, data.data(), &size))
                break;
        }
        std::string text(reinterpret_cast<const char*>(data.data()), std::min<size_t>(size, data.size()));
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        AddLine(LineOf(name, text));
    }
    registry.Close();
    return TRUE;
}

std::string CToolTipManager::Select(int index)
{
    if (index < 0 || index >= static_cast<int>(m_lines.size()))
        return {};
    m_nEditing = index;
    return TextOf(m_lines[static_cast<size_t>(index)]);
}

int CToolTipManager::SaveItem(int selected, const std::string& text)
{
    if (m_nEditing < 0 || selected < 0 || selected >= static_cast<int>(m_lines.size()))
        return -1;
    const std::string line = m_lines[static_cast<size_t>(selected)];
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
        MLMessageBox(146001, "Original string is not in correct format.  Delete it manually.", MB_ICONSTOP);
        return -1;
    }
    const std::string name = line.substr(0, colon);
    const size_t dash = name.find('-');
    const int keyId = dash == std::string::npos ? 0 : std::atoi(name.c_str() + dash + 1);
    m_lines.erase(m_lines.begin() + selected);
    const int index = AddLine(LineOf(g_szLanguage + "-" + std::to_string(keyId), text.substr(0, kMaxTipChars)));
    m_nEditing = index;
    return index;
}

void CToolTipManager::Delete(int selected)
{
    MLMessageBox(146006, "Function is incomplete.", MB_ICONSTOP);
    if (selected < 0 || selected >= static_cast<int>(m_lines.size()))
        return;
    m_lines.erase(m_lines.begin() + selected);
    m_nEditing = -1;
}

BOOL CToolTipManager::ImportFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return FALSE;
    m_lines.clear();
    m_nEditing = -1;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t colon = line.find(':');
        // A line without a name is no tip.
        if (colon == std::string::npos)
            continue;
        AddLine(line.substr(0, colon + 1) + "\t" + line.substr(colon + 1));
    }
    return TRUE;
}

BOOL CToolTipManager::Import()
{
    if (MLMessageBox(146007, "All changes will be lost.\nTo save changes, cancel now, Press OK, and come back in.",
                     MB_OKCANCEL) != IDOK)
        return FALSE;
    platform::FileDialogRequest request;
    request.filter = kFilter;
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK)
        return FALSE;
    return ImportFile(answer.path);
}

BOOL CToolTipManager::ExportFile(const std::string& path) const
{
    std::string text;
    for (const std::string& line : m_lines) {
        std::string plain = line;
        const size_t tab = plain.find('\t');
        if (tab != std::string::npos)
            plain.erase(tab, 1);
        text += plain + "\r\n";
    }
    // A tip file exported earlier under the name stays whole until the new one is.
    return platform::ReplaceFileContents(path, text.data(), text.size()) ? TRUE : FALSE;
}

BOOL CToolTipManager::Export() const
{
    if (m_lines.empty()) {
        MLMessageBox(146008, "List box is empty.", MB_ICONSTOP);
        return FALSE;
    }
    MLMessageBox(146009, "Do not edit the exported file\nwith any kind of text editor.", MB_ICONEXCLAMATION);
    platform::FileDialogRequest request;
    request.save = true;
    request.filter = kFilter;
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK)
        return FALSE;
    return ExportFile(answer.path);
}

BOOL CToolTipManager::Apply() const
{
    CRegistry registry;
    if (!registry.Connect(HKEY_CURRENT_USER)) {
        MLMessageBox(146004, "Cannot Open Registry.", MB_ICONSTOP);
        return FALSE;
    }
    if (!registry.Open(kKey, KEY_READ | KEY_WRITE) && !registry.Create(kKey)) {
        MLMessageBox(146005, "Cannot Open Registry.", MB_ICONSTOP);
        return FALSE;
    }
    for (const std::string& line : m_lines) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || line[tab - 1] != ':')
            continue;
        registry.SetStringValue(line.substr(0, tab - 1).c_str(), line.substr(tab + 1));
    }
    registry.Close();
    return TRUE;
}

BOOL WriteControlToolTip(UINT controlId, const std::string& text, const std::string& section)
{
    return WriteProfileString(section, g_szLanguage + "-" + std::to_string(controlId),
                              text.substr(0, CToolTipManager::kMaxTipChars));
}
