// The translation table: for each language, group of texts (a dialog's template number, 0 for
// message texts, 2 for menu items, 3 for the action catalogue's names) and text number, one text.
// English (language 0) holds the reference texts. The table is read from TRANSLATION.DAT (carried
// by the executable, or a disk file), saved in the packed binary form, and exchanged with
// translators as delimited text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CTranslationEntry {
public:
    CTranslationEntry() = default;
    CTranslationEntry(int32_t language_, int32_t dialog_, int32_t id_, std::string text_)
        : language(language_), dialog(dialog_), id(id_), text(std::move(text_))
    {
    }
    virtual ~CTranslationEntry() = default;
    CTranslationEntry(const CTranslationEntry&) = default;
    CTranslationEntry& operator=(const CTranslationEntry&) = default;

    int32_t language = 0;
    int32_t dialog = 0;
    int32_t id = 0;
    std::string text;
};

struct CTranslationLanguage {
    int32_t code = 0;
    char name[80] = {};
};

class CTranslationData {
public:
    static constexpr const char* kHeader = "Kestrin Translation File";
    // The number of unnamed static controls: never found, so every text under it is kept.
    static constexpr int kUnnamedId = 0xFFFF;
    // Texts pass through a buffer of this size, their NUL included.
    static constexpr size_t kTextBuffer = 1024;
    static constexpr size_t kImportedTextLimit = 510;
    static constexpr size_t kFixedEntrySize = 524;
    static constexpr size_t kLanguageSize = 84;

    CTranslationData() = default;

    int SetText(int language, int dialog, int id, const std::string& text);
    int Find(int language, int dialog, int id);
    int FindInsertPos(int language, int dialog, int id) const;
    std::string GetTextAt(int index);

    int AddLanguage(int code, const std::string& name);
    int FindLanguageByName(const std::string& name) const;
    std::string GetLanguageName(int code) const;
    const std::vector<CTranslationLanguage>& Languages() const { return m_languages; }
    void RemoveLanguagesWithCode(int code);

    // The entries, as an array.
    int GetSize() const { return static_cast<int>(m_entries.size()); }
    int GetUpperBound() const { return GetSize() - 1; }
    const CTranslationEntry& GetAt(int index) const { return m_entries[static_cast<size_t>(index)]; }
    void SetAt(int index, const CTranslationEntry& entry) { m_entries[static_cast<size_t>(index)] = entry; }
    int Add(const CTranslationEntry& entry);
    void RemoveAt(int index);
    void RemoveAll();

    BOOL IsPacked() const { return m_nPacked; }
    static size_t BoundedLength(const char* text);
    void FillPackedMarker(void* buffer) const;

    // Fills the table from the executable's TRANSLATION.DAT, else from the disk file.
    BOOL Load(const std::string& path);
    // Parses an image (packed or fixed form); the table changes only when all of it parsed.
    BOOL LoadImage(const std::vector<uint8_t>& image);
    // Writes the packed image when the table may be written and was changed.
    BOOL Save(const std::string& path);
    std::vector<uint8_t> MakeImage() const;
    BOOL ExportDelimited(const std::string& path);
    BOOL ImportDelimited(const std::string& path);

    bool IsReadOnly() const { return m_bReadOnly != 0; }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly ? 1 : 0; }
    int m_nStampedLanguage = -1;
    // The entry last read or written.
    CTranslationEntry m_current;

private:
    std::vector<CTranslationEntry> m_entries;
    std::vector<CTranslationLanguage> m_languages;
    int32_t m_bReadOnly = 0;
    int32_t m_nPacked = 1;
};

extern CTranslationData g_translationData;
extern int g_bTranslationModified;

void MLRegisterLanguages();

// The formatting sequences of a text ("%s", "%u"...; "%%" left out), in order.
std::string FormatSequenceSignature(const std::string& text);
// A translation must keep the sequences of its English text: same number, type and order.
bool FormatSequencesMatch(const std::string& english, const std::string& translation);
