// What the translation editor does, without its window: the English texts of one group as rows,
// the translation of the selected row in the chosen language, storing an edited translation that
// keeps the English text's formatting sequences, deleting a language, and saving on close.
#pragma once

#include <string>
#include <vector>

#include "storage/TranslationData.h"

class CTranslationEditorModel {
public:
    struct Row {
        std::string text; // "English text\tgroup-id", the text escaped
        int index = 0;    // the entry's index in the table
    };

    CTranslationEditorModel(CTranslationData& table, int group);

    // The language list (registered when the table has none) and the rows of the group.
    void Open();
    const std::vector<Row>& Rows() const { return m_rows; }
    void Select(int row) { m_nRow = row; }
    // The language chosen becomes the setting "Current Language".
    void ChooseLanguage(int code);
    int Language() const { return m_nLanguage; }
    bool CanApply() const { return m_nLanguage != 0 && !m_table.IsReadOnly(); }
    // The translation of the selected row in the chosen language, escaped; "" without a row.
    std::string ShowTranslation();
    // Stores the typed text; false (with the message shown) when it breaks the formatting
    // sequences, false without a message when there is nothing to store.
    bool Apply(const std::string& text);
    // Removes every entry of the language (and those with a negative language) and the language,
    // once the user confirmed; true when it did.
    bool DeleteLanguage(int code);
    void Stamp();
    // Offers to save a changed table to the path; the changed flag is cleared only after the
    // save succeeded, and a failure is reported.
    void Close(const std::string& path);

private:
    void FillRows();

    CTranslationData& m_table;
    int m_nGroup;
    int m_nLanguage = 0;
    int m_nRow = -1;
    std::vector<Row> m_rows;
};

constexpr const char* kFormattingMessage =
    "You must preserve the proper\nnumber, type and order of\nformatting sequences.\n(i.e. %s, %i, %d, etc.)";
// The question names the table by its own file name, TRANSLATION.DAT, the name it is read under.
constexpr const char* kSaveTranslationQuestion = "Save all translation data to TRANSLATION.DAT?";
