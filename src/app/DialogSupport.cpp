/*
 * Looks up the texts and help ids that belong to a dialog's controls, and converts row texts and
 * bar rectangles to and from their stored form. Tip and static texts go through one path: a number
 * is built from the control, the current language is put before it, and the profile is asked for
 * the result. Help contexts use the same numbering but are held in a fixed table that ends with a
 * zero pair. The remaining code reads INI-style files and uses them to report a dialog's class.
 */
#include "app/DialogSupport.h"

#include <filesystem>
#include <fstream>

#include "platform/Launcher.h"
#include "storage/AFileReader.h"

#include "storage/DataChunk.h"
#include "storage/MessageBox.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"

UINT ToolTipKeyId(UINT templateId, int controlId, bool sharedButtons)
{
    // Must come before the cast: -1 would turn into a huge unsigned id. LookUpToolTip takes the 0
    // as "no tip" and does not ask the profile.
    if (controlId <= 0)
        return 0;
    const UINT id = static_cast<UINT>(controlId);
    if (sharedButtons && id <= kLastSharedTipId)
        return id;
    // Template 346 with control 7 gives 3460007. Keys stay distinct between templates only while
    // control ids are below 10000.
    return templateId * 10000 + id;
}

std::string LanguageProfileKey(UINT number)
{
    // The language is read on each call, so a change of g_szLanguage takes effect at the next
    // lookup.
    return FormatText("%s-%u", g_szLanguage.c_str(), number);
}

std::string LookUpToolTip(UINT templateId, int controlId, bool sharedButtons)
{
    const UINT keyId = ToolTipKeyId(templateId, controlId, sharedButtons);
    if (keyId == 0)
        return {};
    std::string text = GetProfileString("ToolTips", LanguageProfileKey(keyId), "");
    if (text.size() > kMaxToolTipChars)
        text.resize(kMaxToolTipChars);
    return text;
}

BOOL CheckFieldLength(const std::string& value, size_t maxChars)
{
    if (value.size() <= maxChars)
        return TRUE;
    MLMessageBoxF(0, MB_OK | MB_ICONEXCLAMATION, "Enter no more than %d characters.", static_cast<int>(maxChars));
    return FALSE;
}

std::string LookUpStaticText(int controlId)
{
    // No template id goes into this key, so a control id has the same replacement text in every
    // dialog that uses it.
    return GetProfileString("StaticText", LanguageProfileKey(static_cast<UINT>(controlId)), "");
}

BOOL ToolTipsWanted()
{
    // The setting object is bound at start-up; read the profile directly when it is not, so
    // tools and tests see the same answer.
    return GetProfileInt("View", "ToolTips", 0) != 0 ? TRUE : FALSE;
}

DWORD HelpContextId(UINT templateId, int controlId)
{
    return templateId * 10000 + static_cast<DWORD>(controlId);
}

void HelpIdTable::Build(UINT templateId, const std::vector<int>& controlIds)
{
    // Clears what an earlier, longer Build left, and supplies the zero pair that ends the table.
    m_pairs.fill(0);
    size_t n = 0;
    for (int id : controlIds) {
        // Stops at n = 255, which leaves the last pair, entries 510 and 511, at zero.
        if (n + 1 >= kPairs)
            break;
        m_pairs[n * 2] = static_cast<DWORD>(id);
        m_pairs[n * 2 + 1] = HelpContextId(templateId, id);
        ++n;
    }
}

DWORD HelpIdTable::GetHelpContext(DWORD controlId) const
{
    // Searches half of the table's 256 pairs, so a control kept at position 128 or later gives 0.
    // A repeated control id has the same context in each pair, so the first match is enough.
    for (size_t i = 0; i < 128; ++i) {
        if (m_pairs[i * 2] == controlId)
            return m_pairs[i * 2 + 1];
    }
    return 0;
}

size_t HelpIdTable::Count() const
{
    size_t n = 0;
    // Both halves must be zero to end the count: control id 0 in template 346 is stored as 0,
    // 3460000 and still counts.
    while (n < kPairs && (m_pairs[n * 2] != 0 || m_pairs[n * 2 + 1] != 0))
        ++n;
    return n;
}

std::vector<std::string> SplitRowFields(const std::string& text, char delimiter)
{
    std::vector<std::string> fields;
    size_t start = 0;
    // For "a|b|" the start reaches 4, the text's size, after "b", so no empty last field is added.
    // Two delimiters in a row do give an empty field, since end equals start there.
    while (start < text.size()) {
        const size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

std::string JoinRowFields(const std::vector<std::string>& fields, char delimiter)
{
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        // The delimiter goes before each field but the first. An empty last field does not survive
        // a round trip: "a" and "" join to "a|", which splits to "a" alone.
        if (i)
            out += delimiter;
        out += fields[i];
    }
    return out;
}

void StoreBarRect(CDataChunk& chunk, const RECT& rect)
{
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right);
    chunk.SetInt(3, rect.bottom);
}

RECT LoadBarRect(const CDataChunk& chunk, const RECT& fallback)
{
    RECT rect = fallback;
    int value = 0;
    // Each side is taken by itself, so a chunk holding only some of the four variables gives a mix
    // of stored and fallback sides.
    if (chunk.GetInt(0, value))
        rect.left = value;
    if (chunk.GetInt(1, value))
        rect.top = value;
    if (chunk.GetInt(2, value))
        rect.right = value;
    if (chunk.GetInt(3, value))
        rect.bottom = value;
    return rect;
}

namespace {

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Blank text must leave here, because substr throws when its start is npos.
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string ReadIniValue(const std::string& file, const std::string& section, const std::string& key)
{
    std::ifstream in(file);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        const std::string text = Trim(line);
        if (!text.empty() && text.front() == '[') {
            // Every header line decides anew, so leaving the section ends the search for keys
            // until the same header appears again. The comparison is exact, including case.
            inSection = text == "[" + section + "]";
            continue;
        }
        if (!inSection)
            continue;
        // Splits at the first equals sign, so a value may contain others. The first matching key
        // wins.
        const size_t equals = text.find('=');
        if (equals != std::string::npos && Trim(text.substr(0, equals)) == key)
            return Trim(text.substr(equals + 1));
    }
    return {};
}

void ShowControlSource(UINT templateId, bool page)
{
    std::ifstream header("Resource.h");
    if (!header) {
        MLMessageBox(215001, "Could not Open Resource.h", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    std::string symbol;
    std::string line;
    while (symbol.empty() && std::getline(header, line)) {
        const size_t define = line.find("#define");
        if (define == std::string::npos)
            continue;
        const std::string rest = Trim(line.substr(define + 7));
        const size_t space = rest.find_first_of(" \t");
        if (space == std::string::npos)
            continue;
        // Everything after the symbol must be the number, so a define with a trailing remark does
        // not match.
        const std::string number = Trim(rest.substr(space));
        if (number == std::to_string(templateId))
            symbol = rest.substr(0, space);
    }
    std::string exe;
    GetModuleExePath(exe);
    // Goes up from the program's own folder to the one above it: a program at root/bin/app is
    // matched with a file in root.
    const std::string wizard =
        (std::filesystem::path(exe).parent_path().parent_path() / "Kestrin.clw").string();
    const std::string className = ReadIniValue(wizard, FormatText("DLG:%s", symbol.c_str()), "Class");
    const std::string classSection = FormatText("CLS:%s", className.c_str());
    const std::string headerFile = ReadIniValue(wizard, classSection, "HeaderFile");
    const std::string sourceFile = ReadIniValue(wizard, classSection, "ImplementationFile");
    const std::string baseClass = ReadIniValue(wizard, classSection, "BaseClass");
    std::string text = FormatText("ID:%s\nClass:%s\nHeader file:%s\ncpp file:%s\nbase class:%s\n", symbol.c_str(),
                                  className.c_str(), headerFile.c_str(), sourceFile.c_str(), baseClass.c_str());
    if (!page)
        text += "\nPress OK to open implementation file.";
    if (MLMessageBox(0, text, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK && !sourceFile.empty())
        platform::GetLauncher().OpenWithDesktop(sourceFile);
}
