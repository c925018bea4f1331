/*
 * Edits the translations of one group in a shared CTranslationData table, with no window of its
 * own. Open comes first: it takes over the current language and builds the rows, each holding the
 * table index of an English entry. ShowTranslation and Apply go from the selected row through that
 * index to the entry's id, and look up the other language by that id. Edits change only the table
 * in memory and set g_bTranslationModified, which Close reads to decide whether to ask about
 * saving.
 */
#include "storage/TranslationEditor.h"

#include <cstdio>

#include "storage/MenuTranslation.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"
#include "storage/TextConversions.h"

CTranslationEditorModel::CTranslationEditorModel(CTranslationData& table, int group) : m_table(table), m_nGroup(group)
{
}

void CTranslationEditorModel::Open()
{
    if (m_table.Languages().empty()) {
        for (const auto& [code, name] : std::vector<std::pair<int, const char*>>{
                 {0, "English"}, {1, "Traditional Chinese"}, {2, "Japanese"}, {3, "Korean"}, {4, "Spanish"}})
            m_table.AddLanguage(code, name);
    }
    m_nLanguage = CurrentLanguage();
    FillRows();
}

void CTranslationEditorModel::FillRows()
{
    // Rows hold table indices, so the list is rebuilt whole, and the selection is dropped because
    // the same row number may now mean another text.
    m_rows.clear();
    m_nRow = -1;
    for (int i = 0; i < m_table.GetSize(); ++i) {
        const CTranslationEntry& entry = m_table.GetAt(i);
        if (entry.language != 0 || entry.dialog != m_nGroup)
            continue;
        char key[48];
        std::snprintf(key, sizeof key, "\t%i-%i", m_nGroup, entry.id);
        // Only the text is escaped, so the one raw tab in a row is the separator before the key.
        m_rows.push_back({EscapeControlChars(entry.text) + key, i});
    }
}

void CTranslationEditorModel::ChooseLanguage(int code)
{
    m_nLanguage = code;
    g_SettingsCurrentLanguage = code;
}

std::string CTranslationEditorModel::ShowTranslation()
{
    if (m_nRow < 0 || m_nRow >= static_cast<int>(m_rows.size()))
        return {};
    const CTranslationEntry entry = m_table.GetAt(m_rows[static_cast<size_t>(m_nRow)].index);
    const int found = m_table.Find(m_nLanguage, m_nGroup, entry.id);
    // A text with no translation yet shows as empty; the English text is not put in its place.
    return found < 0 ? std::string() : EscapeControlChars(m_table.GetTextAt(found));
}

bool CTranslationEditorModel::Apply(const std::string& text)
{
    // Language 0 is the source that the rows and the format check rest on, so it is never
    // overwritten here.
    if (m_table.IsReadOnly() || m_nRow < 0 || m_nRow >= static_cast<int>(m_rows.size()) || m_nLanguage == 0)
        return false;
    const CTranslationEntry entry = m_table.GetAt(m_rows[static_cast<size_t>(m_nRow)].index);
    const int english = m_table.Find(0, m_nGroup, entry.id);
    if (english < 0)
        return false;
    if (!FormatSequencesMatch(m_table.GetTextAt(english), text)) {
        MLMessageBox(0, kFormattingMessage, MB_OK);
        return false;
    }
    m_table.SetText(m_nLanguage, m_nGroup, entry.id, text);
    g_bTranslationModified = 1;
    return true;
}

bool CTranslationEditorModel::DeleteLanguage(int code)
{
    if (m_table.IsReadOnly())
        return false;
    if (MLMessageBox(0, "Delete all elements of this Language?", MB_ICONQUESTION | MB_YESNO) != IDYES)
        return false;
    // Runs from the end so that a removal cannot shift an entry still to be visited.
    for (int i = m_table.GetUpperBound(); i >= 0; --i) {
        if (m_table.GetAt(i).language == code || m_table.GetAt(i).language < 0)
            m_table.RemoveAt(i);
    }
    m_table.RemoveLanguagesWithCode(code);
    if (m_table.m_nStampedLanguage == code)
        m_table.m_nStampedLanguage = -1;
    // Going back to English through ChooseLanguage changes the editor's language and the setting
    // together.
    if (CurrentLanguage() == code)
        ChooseLanguage(0);
    // The removals have moved entries, so the indices in the old rows no longer hold.
    FillRows();
    g_bTranslationModified = 1;
    return true;
}

void CTranslationEditorModel::Stamp()
{
    if (m_table.IsReadOnly() || m_nLanguage == 0)
        return;
    m_table.m_nStampedLanguage = m_nLanguage;
    g_bTranslationModified = 1;
}

void CTranslationEditorModel::Close(const std::string& path)
{
    if (!g_bTranslationModified)
        return;
    if (MLMessageBox(0, kSaveTranslationQuestion, MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    if (m_table.Save(path))
        g_bTranslationModified = 0;
    else
        MLMessageBox(0, "Cannot save the translation data to\n" + QuoteDiskName(path), MB_ICONSTOP | MB_OK);
}
