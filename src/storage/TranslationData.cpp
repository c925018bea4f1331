/*
 * Keeps translated texts in one array sorted by language, dialog and id, and moves that array
 * between memory, a binary image and delimited text. Lookup is a binary search, so SetText and
 * LoadImage take care to keep the order that Find and FindInsertPos depend on. Load gets the bytes
 * from the executable or from disk, and LoadImage parses them into local lists and replaces the
 * table only on success. Saving goes the other way through MakeImage, but only for a table that is
 * writable while the global modified flag is set. Delimited import stores line by line through
 * SetText, so a failure part way leaves the earlier lines in the table.
 */
#include "storage/TranslationData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <tuple>

#include "platform/ByteOrder.h"
#include "storage/AFileReader.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/TextConversions.h"

CTranslationData g_translationData;
// Save does nothing while this is 0. The table's own methods neither set nor clear it, so code
// that edits a table has to set it before saving. It is one flag for the whole program, not one
// for each table.
int g_bTranslationModified = 0;

namespace {

constexpr const char* kSectionOne = "\"Code\",\"Language\"";
constexpr const char* kSectionTwo = "\"Language\",\"Dialog\",\"ID\",\"Text\"";
// An image of this many bytes or fewer is refused before its form is looked at.
constexpr size_t kSmallestImage = 136;

// The sign tells where the sought key lies as seen from the entry: 1 means after it, -1 before it,
// 0 the same key. With entry (1,354,10) and key (2,354,5) the result is 1, because language is
// compared first.
int Compare(const CTranslationEntry& entry, int language, int dialog, int id)
{
    const auto key = std::make_tuple(language, dialog, id);
    const auto other = std::make_tuple(entry.language, entry.dialog, entry.id);
    return key < other ? -1 : (other < key ? 1 : 0);
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    // A text of nothing but blanks ends here; past this point the second search is sure to find a
    // character.
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Cuts at the first NUL and then at the limit, so the result can be written as a NUL-ended text
// and read back unchanged.
std::string Bounded(const std::string& text, size_t limit)
{
    const std::string upToNul = text.substr(0, text.find('\0'));
    return upToNul.size() > limit ? upToNul.substr(0, limit) : upToNul;
}

std::string LanguageName(const CTranslationLanguage& language)
{
    // A name may fill all 80 bytes and then has no NUL, so the length is bounded by the field.
    return std::string(language.name, strnlen(language.name, sizeof language.name));
}

// Reads the image in one form; false when the bytes don't make exactly that form.
bool ParseImage(const std::vector<uint8_t>& image, bool packed, std::vector<CTranslationEntry>& entries,
                std::vector<CTranslationLanguage>& languages)
{
    if (image.size() < 8)
        return false;
    // The counts are widened to 64 bits so that the products below can't wrap: even the largest
    // 32-bit count times 524 fits.
    const uint64_t count = platform::ReadLittleEndian32(image.data());
    const uint64_t languageCount = platform::ReadLittleEndian32(image.data() + 4);
    const uint64_t size = image.size();
    // Counts are checked against the bytes before anything is allocated.
    if (languageCount * CTranslationData::kLanguageSize > size - 8)
        return false;
    // The languages sit at the very end of the image, so their start is reckoned back from its
    // size. This also gives the entries the limit they may not cross.
    const uint64_t languagesAt = size - languageCount * CTranslationData::kLanguageSize;
    // The smallest packed entry takes 17 bytes: 12 for the key, 4 for the text size and 1 for the
    // NUL. Packed entries vary in length, so this is only an upper bound on the count. Fixed
    // entries are 524 bytes each and must fill the space exactly: two of them end at 8 + 1048 =
    // 1056, where the languages have to begin.
    if (packed ? count * 17 > languagesAt - 8 : 8 + count * CTranslationData::kFixedEntrySize != languagesAt)
        return false;
    entries.reserve(static_cast<size_t>(count));
    uint64_t at = 8;
    for (uint64_t i = 0; i < count; ++i) {
        CTranslationEntry entry;
        if (languagesAt - at < 12)
            return false;
        entry.language = static_cast<int32_t>(platform::ReadLittleEndian32(image.data() + at));
        entry.dialog = static_cast<int32_t>(platform::ReadLittleEndian32(image.data() + at + 4));
        entry.id = static_cast<int32_t>(platform::ReadLittleEndian32(image.data() + at + 8));
        at += 12;
        const char* text = reinterpret_cast<const char*>(image.data() + at);
        if (packed) {
            if (languagesAt - at < 4)
                return false;
            const uint64_t textSize = platform::ReadLittleEndian32(image.data() + at);
            at += 4;
            text += 4;
            // The stored size counts the NUL, so an empty text has size 1 and 0 is invalid. The
            // size is checked against the remaining bytes before the last byte is looked at; in
            // the other order a bad size would read outside the image.
            if (textSize < 1 || textSize > CTranslationData::kTextBuffer || textSize > languagesAt - at ||
                image[static_cast<size_t>(at + textSize - 1)] != 0)
                return false;
            // The text ends at its first NUL, but the position moves on by the full stored size,
            // so the next entry is still found when a NUL comes early.
            entry.text.assign(text, strnlen(text, static_cast<size_t>(textSize)));
            at += textSize;
        } else {
            // A fixed text must have its NUL within the 512 bytes, which leaves 511 for
            // characters. No check of the remaining bytes is needed here, because the exact size
            // test above has covered every entry.
            const size_t length = strnlen(text, 512);
            if (length == 512)
                return false;
            entry.text.assign(text, length);
            at += 512;
        }
        entries.push_back(std::move(entry));
    }
    // Bytes left between the last packed entry and the languages mean that the image isn't in this
    // form.
    if (at != languagesAt)
        return false;
    for (uint64_t i = 0; i < languageCount; ++i) {
        CTranslationLanguage language;
        language.code = static_cast<int32_t>(platform::ReadLittleEndian32(image.data() + at));
        std::memcpy(language.name, image.data() + at + 4, sizeof language.name);
        languages.push_back(language);
        at += CTranslationData::kLanguageSize;
    }
    return true;
}

} // namespace

// Returns the index of the entry, or -1. The entries must be in key order. Unnamed statics are
// turned away before the search, which is what makes SetText add a new entry for each of their
// texts.
int CTranslationData::Find(int language, int dialog, int id)
{
    if (m_entries.empty() || id == kUnnamedId)
        return -1;
    size_t low = 0;
    size_t high = m_entries.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        // Each probe is copied, so after a hit m_current is the match and after a miss it is the
        // last entry looked at.
        m_current = m_entries[middle];
        const int order = Compare(m_entries[middle], language, dialog, id);
        if (order == 0)
            return static_cast<int>(middle);
        if (order > 0)
            low = middle + 1;
        else
            high = middle;
    }
    return -1;
}

// Returns -1 when the new entry belongs at the end, either because the table is empty or because
// the key lies beyond the last one; the caller then appends. Otherwise the place is after any
// entries with an equal key, so unnamed texts of one dialog stay in the order they were added.
int CTranslationData::FindInsertPos(int language, int dialog, int id) const
{
    if (m_entries.empty() || Compare(m_entries.back(), language, dialog, id) > 0)
        return -1;
    const auto place = std::upper_bound(m_entries.begin(), m_entries.end(), std::make_tuple(language, dialog, id),
                                        [](const std::tuple<int, int, int>& key, const CTranslationEntry& entry) {
                                            return key < std::make_tuple(entry.language, entry.dialog, entry.id);
                                        });
    return static_cast<int>(place - m_entries.begin());
}

int CTranslationData::SetText(int language, int dialog, int id, const std::string& text)
{
    // One byte of the 1024 is kept for the NUL, so at most 1023 bytes of text are stored.
    const std::string kept = Bounded(text, kTextBuffer - 1);
    // The search comes before m_current is filled, because Find overwrites m_current with the
    // entries it probes.
    const int found = Find(language, dialog, id);
    m_current = CTranslationEntry(language, dialog, id, kept);
    if (found >= 0) {
        m_entries[static_cast<size_t>(found)] = m_current;
        return found;
    }
    const int place = FindInsertPos(language, dialog, id);
    if (place < 0) {
        m_entries.push_back(m_current);
        return GetUpperBound();
    }
    m_entries.insert(m_entries.begin() + place, m_current);
    return place;
}

std::string CTranslationData::GetTextAt(int index)
{
    // An index outside the table gives an empty text and leaves m_current as it was.
    if (index < 0 || index >= GetSize())
        return {};
    m_current = m_entries[static_cast<size_t>(index)];
    return m_current.text;
}

// Names are unique after trimming, codes are not: a known name is refused with -1 whatever its
// code, while a new name under a code already in use is added.
int CTranslationData::AddLanguage(int code, const std::string& name)
{
    const std::string trimmed = Trim(name);
    if (FindLanguageByName(trimmed) != -1)
        return -1;
    CTranslationLanguage language;
    language.code = code;
    // The field starts zeroed, so a shorter name ends in NULs; one of 80 bytes or more fills the
    // field and has none.
    std::memcpy(language.name, trimmed.data(), std::min(trimmed.size(), sizeof language.name));
    m_languages.push_back(language);
    return code;
}

int CTranslationData::FindLanguageByName(const std::string& name) const
{
    const std::string trimmed = Trim(name);
    for (const CTranslationLanguage& language : m_languages) {
        if (LanguageName(language) == trimmed)
            return language.code;
    }
    return -1;
}

// Where several languages share a code, the one added first gives the name.
std::string CTranslationData::GetLanguageName(int code) const
{
    for (const CTranslationLanguage& language : m_languages) {
        if (language.code == code)
            return LanguageName(language);
    }
    return {};
}

// Removes the language names alone; text entries with that language number stay.
void CTranslationData::RemoveLanguagesWithCode(int code)
{
    std::erase_if(m_languages, [code](const CTranslationLanguage& l) { return l.code == code; });
}

// Appends without looking for the place in key order. Find works afterwards only if the key
// doesn't sort before the last entry's.
int CTranslationData::Add(const CTranslationEntry& entry)
{
    m_entries.push_back(entry);
    return GetUpperBound();
}

void CTranslationData::RemoveAt(int index)
{
    if (index >= 0 && index < GetSize())
        m_entries.erase(m_entries.begin() + index);
}

// The languages and the read-only and packed flags are kept.
void CTranslationData::RemoveAll()
{
    m_entries.clear();
}

// Gives 0 both for an empty text and for one with no NUL in its first 512 bytes, the same limit
// that the fixed form sets.
size_t CTranslationData::BoundedLength(const char* text)
{
    const size_t length = strnlen(text, 512);
    return length == 512 ? 0 : length;
}

// The buffer must have room for 40 bytes. It is left untouched when the table came from the fixed
// form.
void CTranslationData::FillPackedMarker(void* buffer) const
{
    if (m_nPacked == 1)
        std::memset(buffer, 0xFF, 40);
}

BOOL CTranslationData::Load(const std::string& path)
{
    std::vector<uint8_t> image;
    bool carried = false;
    {
        CAFileReader reader;
        carried = reader.ReadAll("TRANSLATION.DAT", image) != FALSE;
    }
    // The disk file is tried only when the executable carries no table, so a carried one takes
    // precedence over the path.
    if (!carried && !ReadFileToBuffer(path, image))
        return FALSE;
    if (image.size() <= kSmallestImage)
        return FALSE;
    // The closing NUL is part of the comparison, so a longer text that merely starts with these
    // words doesn't match.
    const size_t headerLength = std::strlen(kHeader) + 1;
    if (image.size() >= headerLength && std::memcmp(image.data(), kHeader, headerLength) == 0) {
        MLMessageBox(0, "Can't read compressed Translation.dat\nwith compression turned off!", MB_ICONWARNING | MB_OK);
        return FALSE;
    }
    if (!LoadImage(image))
        return FALSE;
    // A carried table can't be written back, so Save and ImportDelimited refuse from here on.
    // Loading from disk leaves the flag as it stands.
    if (carried)
        m_bReadOnly = 1;
    return TRUE;
}

BOOL CTranslationData::LoadImage(const std::vector<uint8_t>& image)
{
    std::vector<CTranslationEntry> entries;
    std::vector<CTranslationLanguage> languages;
    bool packed = true;
    // Nothing in the image names its form, so the packed one is tried first and the fixed one
    // after it. A failed attempt may already have filled part of the lists, hence the clearing
    // before the second.
    if (!ParseImage(image, true, entries, languages)) {
        entries.clear();
        languages.clear();
        packed = false;
        if (!ParseImage(image, false, entries, languages))
            return FALSE;
    }
    // Entries go in key order; of two with the same key the later wins, unnamed statics all stay.
    std::stable_sort(entries.begin(), entries.end(), [](const CTranslationEntry& a, const CTranslationEntry& b) {
        return std::make_tuple(a.language, a.dialog, a.id) < std::make_tuple(b.language, b.dialog, b.id);
    });
    std::vector<CTranslationEntry> kept;
    kept.reserve(entries.size());
    for (CTranslationEntry& entry : entries) {
        // The stable sort leaves equal keys in file order, so overwriting the last kept entry
        // makes the later one win: (1,2,5,"a") followed by (1,2,5,"b") ends as "b" alone.
        if (!kept.empty() && entry.id != kUnnamedId && Compare(kept.back(), entry.language, entry.dialog, entry.id) == 0)
            kept.back() = std::move(entry);
        else
            kept.push_back(std::move(entry));
    }
    // The members change only from this point, after every way to fail has been passed.
    m_entries = std::move(kept);
    m_languages = std::move(languages);
    m_nPacked = packed ? 1 : 0;
    return TRUE;
}

std::vector<uint8_t> CTranslationData::MakeImage() const
{
    // The size is 8 bytes for the counts, 84 for each language and 17 plus the text length for
    // each entry. Texts "a", "bc" and "" with two languages make 8 + 168 + 18 + 19 + 17 = 230.
    size_t size = 8 + kLanguageSize * m_languages.size();
    for (const CTranslationEntry& entry : m_entries)
        size += 16 + Bounded(entry.text, kTextBuffer - 1).size() + 1;
    // The zero fill supplies the NUL after each text, which is never written separately below.
    std::vector<uint8_t> image(size, 0);
    uint8_t* at = image.data();
    platform::WriteLittleEndian32(at, static_cast<uint32_t>(m_entries.size()));
    platform::WriteLittleEndian32(at + 4, static_cast<uint32_t>(m_languages.size()));
    at += 8;
    for (const CTranslationEntry& entry : m_entries) {
        // The text is bounded just as in the size sum above; a different limit here would write
        // past the end or leave a gap.
        const std::string text = Bounded(entry.text, kTextBuffer - 1);
        platform::WriteLittleEndian32(at, static_cast<uint32_t>(entry.language));
        platform::WriteLittleEndian32(at + 4, static_cast<uint32_t>(entry.dialog));
        platform::WriteLittleEndian32(at + 8, static_cast<uint32_t>(entry.id));
        platform::WriteLittleEndian32(at + 12, static_cast<uint32_t>(text.size() + 1));
        std::memcpy(at + 16, text.data(), text.size());
        at += 16 + text.size() + 1;
    }
    for (const CTranslationLanguage& language : m_languages) {
        platform::WriteLittleEndian32(at, static_cast<uint32_t>(language.code));
        std::memcpy(at + 4, language.name, sizeof language.name);
        at += kLanguageSize;
    }
    return image;
}

BOOL CTranslationData::Save(const std::string& path)
{
    // FALSE here may mean that there was nothing to save, so it isn't by itself a sign of a failed
    // write.
    if (m_bReadOnly || !g_bTranslationModified)
        return FALSE;
    m_nPacked = 1;
    const std::vector<uint8_t> image = MakeImage();
    // Quiet: the caller reports a failure in its own words.
    return WriteBufferToFile(path, image.data(), static_cast<DWORD>(image.size()), 0644, TRUE);
}

BOOL CTranslationData::ExportDelimited(const std::string& path)
{
    // The whole text is made first and takes the file's name only once it is all on disk: a
    // translator's earlier export of that name survives a full disk, which is said.
    std::string text = std::string(kSectionOne) + "\r\n";
    // Three 32-bit numbers of up to 11 characters, each with its comma, and the NUL need 37 bytes.
    char number[64];
    for (const CTranslationLanguage& language : m_languages) {
        std::snprintf(number, sizeof number, "%d,", language.code);
        text += number + ('"' + LanguageName(language)) + "\"\r\n";
    }
    text += std::string(kSectionTwo) + "\r\n";
    for (const CTranslationEntry& entry : m_entries) {
        std::snprintf(number, sizeof number, "%d,%d,%d,", entry.language, entry.dialog, entry.id);
        // Control characters are escaped so that each entry stays on one line. Quotes inside the
        // text may stand as they are, since the import takes everything between the first and the
        // last quote after the third comma.
        text += number + ('"' + EscapeControlChars(entry.text)) + "\"\r\n";
    }
    return WriteBufferToFile(path, text.data(), static_cast<DWORD>(text.size()));
}

// Merges the file into the table: known keys get the new text and other entries stay. Returns
// FALSE at the first malformed line, but whatever was stored before it is kept.
BOOL CTranslationData::ImportDelimited(const std::string& path)
{
    if (m_bReadOnly)
        return FALSE;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FALSE;
    auto readLine = [&in](std::string& line) {
        if (!std::getline(in, line))
            return false;
        // Lines may end in CR LF or in LF alone. The CR has to go, or the header comparisons would
        // fail.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    };
    std::string line;
    if (!readLine(line))
        return FALSE;
    if (line != kSectionOne) {
        MLMessageBox(0, "Header One is in incorrect format.", MB_ICONSTOP | MB_OK);
        return FALSE;
    }
    // Tells a loop that met the second header from one that ran out of lines.
    bool sectionTwo = false;
    while (readLine(line)) {
        if (line == kSectionTwo) {
            sectionTwo = true;
            break;
        }
        const size_t comma = line.find(',');
        if (comma == std::string::npos)
            return FALSE;
        const int code = std::atoi(line.substr(0, comma).c_str());
        const size_t first = line.find('"');
        const size_t last = line.rfind('"');
        const std::string name = first != std::string::npos && last > first ? line.substr(first + 1, last - first - 1)
                                                                          : std::string();
        // The result is ignored on purpose of the merge: a name the table already has keeps its
        // present code.
        AddLanguage(code, name);
    }
    if (!sectionTwo) {
        MLMessageBox(0, "Section Two Header is in incorrect format.", MB_ICONSTOP | MB_OK);
        return FALSE;
    }
    static const char* const kOrdinals[] = {"1st", "2nd", "3rd"};
    // The number shown in messages counts from the first line after the second header, not from
    // the top of the file.
    for (int number = 1; readLine(line); ++number) {
        size_t commas[3];
        size_t from = 0;
        // Just the first three commas separate fields; later ones belong to the text.
        for (int c = 0; c < 3; ++c) {
            commas[c] = line.find(',', from);
            if (commas[c] == std::string::npos) {
                MLMessageBoxF(0, MB_ICONSTOP | MB_OK, "Can't find %s comma in string on line %i\n-[%s]-",
                              kOrdinals[c], number, QuoteCourseText(line).c_str());
                return FALSE;
            }
            from = commas[c] + 1;
        }
        const int language = std::atoi(line.substr(0, commas[0]).c_str());
        const int dialog = std::atoi(line.substr(commas[0] + 1, commas[1] - commas[0] - 1).c_str());
        const int id = std::atoi(line.substr(commas[1] + 1, commas[2] - commas[1] - 1).c_str());
        const size_t open = line.find('"', commas[2] + 1);
        const size_t close = line.rfind('"');
        // Lines with no quoted text or an empty one are skipped, so they don't blank a text
        // already in the table. In 1,2,3,"" the quotes are at 6 and 7, and 7 <= 6 + 1 skips the
        // line; a single quote is skipped too, as both searches find the same one.
        if (open == std::string::npos || close <= open + 1)
            continue;
        std::string text = line.substr(open + 1, close - open - 1);
        if (text.size() > kImportedTextLimit)
            text.resize(kImportedTextLimit);
        // The text is stored as it stands in the file: escapes written by the export remain
        // backslash sequences and aren't turned back here.
        SetText(language, dialog, id, text);
    }
    MLMessageBox(0, "Operation Complete", MB_OK);
    return TRUE;
}

// Can be called again without harm, since AddLanguage refuses names that are already there.
void MLRegisterLanguages()
{
    g_translationData.AddLanguage(0, "English");
    g_translationData.AddLanguage(1, "Traditional Chinese");
    g_translationData.AddLanguage(2, "Japanese");
    g_translationData.AddLanguage(3, "Korean");
    g_translationData.AddLanguage(4, "Spanish");
}

std::string FormatSequenceSignature(const std::string& text)
{
    std::string signature;
    for (size_t i = 0; i < text.size(); ++i) {
        // A percent sign at the very end has nothing after it and is ignored.
        if (text[i] != '%' || i + 1 >= text.size())
            continue;
        // Moving past the second character matters for "%%": otherwise its second sign would be
        // taken as the start of a sequence, and "100%%s" would seem to contain %s. Just one
        // character after the sign is recorded.
        const char next = text[++i];
        if (next == '%')
            continue;
        signature += '%';
        signature += next;
    }
    return signature;
}

// Compares the signatures as wholes: "Page %u of %u" gives "%u%u" and "Seite %d von %u" gives
// "%d%u", so the two don't match.
bool FormatSequencesMatch(const std::string& english, const std::string& translation)
{
    return FormatSequenceSignature(english) == FormatSequenceSignature(translation);
}
