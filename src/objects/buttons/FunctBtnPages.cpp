/*
 * Holds the logic of the function button's property pages apart from their windows. The sheet
 * model keeps the chosen function code and a registry of pages; the pages ask it for that code to
 * decide whether they apply, what is enabled and which profile entries are theirs. ReadSelection
 * hands the tree's choice to the sheet, UpdateTabImages asks the pages about it, and
 * ApplyStoredValues refills them. The code must be set before values are loaded or stored, since
 * entry names contain it. Chosen files are copied into the course container by Validate and
 * ImportMedia.
 */
#include "objects/buttons/FunctBtnPages.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "course/CourseView.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "objects/buttons/ReplicorImport.h"
#include "objects/text/Ter.h"
#include "platform/Choosers.h"
#include "platform/FileDialogs.h"
#include "platform/WindowTypes.h"
#include "scoring/TestConfig.h"
#include "storage/AppFile.h"
#include "storage/Crc.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/PmtSubFile.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"
#include "storage/TranslationData.h"
#include "storage/WindowFunctions.h"

namespace {

bool IsOneOf(int code, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// Keys the hot-key field lets through without asking whether HTML can map them.
bool IsUncheckedKey(WORD key)
{
    // Backspace (8), Shift (16), Ctrl (17), Alt (18) and Delete (46).
    return key == 8 || key == 16 || key == 17 || key == 18 || key == 46;
}

// The hot-key control's combination bit for a modifier set (Shift 1, Ctrl 2, Alt 4).
WORD CombinationBit(WORD modifiers)
{
    // The table is indexed by the modifier set, and its bits are not in index order: Shift with
    // Ctrl (3) gives 0x10 while Alt alone (4) gives 0x08, so a plain shift of 1 by the index would
    // not do.
    static constexpr WORD kBits[8] = {0x01, 0x02, 0x04, 0x10, 0x08, 0x20, 0x40, 0x80};
    return kBits[modifiers & 7];
}

} // namespace

// ---------------------------------------------------------------- stored values

std::string PersistentEntryName(int code, int variableId)
{
    char name[32];
    // Function 3 with variable 25 is stored as "3-25". Two ten-digit numbers, the dash and the
    // closing zero take 22 characters, so 32 are enough.
    std::snprintf(name, sizeof name, "%u-%u", static_cast<unsigned>(code), static_cast<unsigned>(variableId));
    return name;
}

void ReadPersistent(int code, int variableId, int& value)
{
    // The present value is passed as the default, so an entry that was never stored leaves the
    // variable as it is. The other two overloads work the same way.
    value = GetProfileInt(kPersistentSection, PersistentEntryName(code, variableId), value);
}

void ReadPersistent(int code, int variableId, UINT& value)
{
    value = static_cast<UINT>(
        GetProfileInt(kPersistentSection, PersistentEntryName(code, variableId), static_cast<int>(value)));
}

void ReadPersistent(int code, int variableId, std::string& value)
{
    value = GetProfileString(kPersistentSection, PersistentEntryName(code, variableId), value);
}

void WritePersistent(int code, int variableId, int value)
{
    WriteProfileInt(kPersistentSection, PersistentEntryName(code, variableId), value);
}

void WritePersistent(int code, int variableId, const std::string& value)
{
    WriteProfileString(kPersistentSection, PersistentEntryName(code, variableId), value);
}

// ---------------------------------------------------------------- sheet

int CFunctBtnPageModel::Code() const
{
    // Without a sheet the answer is 0, which is also a real function code: the Jump page applies
    // to it.
    return m_pSheet ? m_pSheet->m_nFunction : 0;
}

void CFunctBtnSheetModel::Init()
{
    // The pages' code lists below contain no -1, so after Init no such page applies until a
    // function is chosen.
    m_nFunction = -1;
    m_registry.fill(nullptr);
}

void CFunctBtnSheetModel::Register(FunctBtnPageSlot slot, CFunctBtnPageModel* page)
{
    // A null page empties the slot. Registering also sets the page's way back to the sheet,
    // without which its Code() stays 0.
    m_registry[static_cast<size_t>(slot)] = page;
    if (page)
        page->m_pSheet = this;
}

// Records the code and returns one image number per tab. Tab 0 has image 0; the others get 1 if
// their page applies and 0 if not, and a tab without a registered page keeps 1. With four tabs
// where only the page on tab 2 applies, the result is 0, 0, 1, 0. Asking a page also refreshes its
// m_bApplies.
std::vector<int> CFunctBtnSheetModel::UpdateTabImages(int code, int pageCount)
{
    m_nFunction = code;
    // With fewer than two pages only the code is recorded and no page is asked; ReadSelection
    // relies on this by passing 0.
    if (pageCount < 2)
        return {};
    std::vector<int> images(static_cast<size_t>(pageCount), 1);
    images[0] = 0;
    for (int tab = 1; tab < pageCount; ++tab)
        for (CFunctBtnPageModel* page : m_registry)
            if (page && page->m_nPageIndex == tab)
                images[static_cast<size_t>(tab)] = page->UpdateApplies() ? 1 : 0;
    return images;
}

// The function code has to be in place first, because the pages build their entry names from it. A
// page can still decline through its own m_bLoadStored.
void CFunctBtnSheetModel::ApplyStoredValues()
{
    if (!g_SettingsFunctionButtonMemory)
        return;
    // The Answer and Test pages remember nothing.
    for (FunctBtnPageSlot slot : {FBP_JUMP, FBP_FACE, FBP_MEDIA, FBP_TIMING, FBP_EXTERNAL, FBP_TEXT, FBP_POPUP, FBP_SCRIPT})
        if (CFunctBtnPageModel* page = GetRegistered(slot))
            page->LoadStoredValues();
}

// ---------------------------------------------------------------- hot key

BOOL CHotKeyModel::Warns(WORD key, WORD modifiers)
{
    if (IsUncheckedKey(key))
        return FALSE;
    // The warning is the reverse of IsHotKeyChar's answer; only the Shift, Ctrl and Alt bits take
    // part in the question.
    return IsHotKeyChar(key, static_cast<WORD>(modifiers & 7)) ? FALSE : TRUE;
}

// The result only tells the caller to warn: a key that draws a warning is stored all the same.
BOOL CHotKeyModel::OnKeyDown(WORD key, WORD modifiers)
{
    const BOOL warn = Warns(key, modifiers);
    // A modifier pressed alone is not a hot key yet, so the stored one stays until a real key
    // follows.
    if (key == 16 || key == 17 || key == 18)
        return warn;
    if ((key == 8 || key == 46) && (modifiers & 7) == 0) {
        // Backspace and Delete on their own empty the field.
        SetHotKey(0, 0);
        return warn;
    }
    // Backspace or Delete together with a modifier arrives here and is stored like another key.
    SetHotKey(key, static_cast<WORD>(modifiers & 7));
    return warn;
}

void CHotKeyModel::SetHotKey(WORD key, WORD modifiers)
{
    m_wKey = static_cast<WORD>(key & 0xFF);
    // HOTKEYF_EXT lies outside the three bits CombinationBit looks at. It therefore has no
    // influence on the check below and is the one flag that survives a refusal.
    m_wModifiers = static_cast<WORD>(modifiers & 0xFF);
    // The field's rules: a refused combination falls back to the plain key.
    if (CombinationBit(m_wModifiers) & kHotKeyInvalidCombinations)
        m_wModifiers = static_cast<WORD>(m_wModifiers & HOTKEYF_EXT);
}

std::string HotKeyKeyName(WORD key)
{
    // For letters and digits the key code equals the character code, so the code itself is the
    // name.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    // Key 112 is F1 and key 135 is F24, hence the offset of 111.
    if (key >= 112 && key <= 135)
        return "F" + std::to_string(key - 111);
    // Keys 96 to 105 are the number pad's digits: 101 becomes "Num 5".
    if (key >= 96 && key <= 105)
        return "Num " + std::to_string(key - 96);
    switch (key) {
    case 8: return "Backspace";
    case 9: return "Tab";
    case 13: return "Enter";
    case 27: return "Esc";
    case 32: return "Space";
    case 33: return "Page Up";
    case 34: return "Page Down";
    case 35: return "End";
    case 36: return "Home";
    case 37: return "Left";
    case 38: return "Up";
    case 39: return "Right";
    case 40: return "Down";
    case 45: return "Insert";
    case 46: return "Delete";
    case 186: return ";";
    case 187: return "=";
    case 188: return ",";
    case 189: return "-";
    case 190: return ".";
    case 191: return "/";
    case 192: return "`";
    case 219: return "[";
    case 220: return "\\";
    case 221: return "]";
    case 222: return "'";
    default: break;
    }
    char text[16];
    std::snprintf(text, sizeof text, "Key %u", static_cast<unsigned>(key));
    return text;
}

// The prefixes come in a fixed order, Ctrl, Shift, Alt: key 112 with Shift and Ctrl reads "Ctrl +
// Shift + F1". Key 0 reads "None" whatever the modifiers are.
std::string CHotKeyModel::GetText() const
{
    if (m_wKey == 0)
        return "None";
    std::string text;
    if (m_wModifiers & HOTKEYF_CONTROL)
        text += "Ctrl + ";
    if (m_wModifiers & HOTKEYF_SHIFT)
        text += "Shift + ";
    if (m_wModifiers & HOTKEYF_ALT)
        text += "Alt + ";
    return text + HotKeyKeyName(m_wKey);
}

// ---------------------------------------------------------------- Function page

void CFunctBtnFunctionModel::FillTree()
{
    // The table has no length; a row with code -1 must end it, or the loop runs past its last row.
    if (m_pFunctions)
        for (const ActionCode* row = m_pFunctions; row->nCode != -1; ++row)
            AddFunction(row->nCode, row->pszName, row->pszGroup);
    // Inserting rows may have moved the view. With no function selected it is scrolled back by its
    // own position, that is, to the top.
    if (m_bFunctionSelected < 1)
        m_tree.ScrollLines(-m_tree.GetScrollPos());
}

namespace {

// The catalogue's texts in the current language, where the translation table has them (the
// catalogue's group of texts, numbered by the CRC of the English text).
std::string TranslatedCatalogueText(const std::string& text)
{
    // The lookup key is the CRC of the English text, so changing a catalogue text even by one
    // letter loses its translation and the English text is shown.
    const int index = g_translationData.Find(g_SettingsCurrentLanguage, 3, static_cast<int>(Crc32String(text)));
    return index >= 0 ? g_translationData.GetTextAt(index) : text;
}

} // namespace

void CFunctBtnFunctionModel::AddFunction(int code, const std::string& name, const std::string& group)
{
    // The backslash separates the levels for InsertPath, so the function becomes a leaf below its
    // group.
    const std::string path = TranslatedCatalogueText(group) + "\\" + TranslatedCatalogueText(name);
    const HTREEITEM item = m_tree.InsertPath(path, '\\', code, 0, 0, TVI_LAST);
    if (!item)
        return;
    m_tree.SetItemData(item, code);
    // The current function is selected as soon as its row exists, and all top-level groups present
    // at that moment are expanded.
    if (code == m_nFunction) {
        m_bFunctionSelected = m_tree.SelectItem(item);
        for (HTREEITEM top = m_tree.GetRootItem(); top; top = m_tree.GetNextSiblingItem(top))
            m_tree.ExpandAll(top);
    }
}

void CFunctBtnFunctionModel::ReadSelection()
{
    const HTREEITEM selected = m_tree.GetSelectedItem();
    // -2 stands for "nothing selected" and differs from the -1 that Init sets.
    m_nFunction = selected ? static_cast<int>(m_tree.GetItemData(selected)) : -2;
    if (m_pSheet)
        m_pSheet->UpdateTabImages(m_nFunction, 0);
}

// ---------------------------------------------------------------- Button Face

void CFunctBtnSizeModel::LoadStoredValues()
{
    if (!m_bLoadStored)
        return;
    // The numbers must match those in StoreValues. As the code is part of the name, the sizes are
    // kept per function: the width for function 3 is entry "3-2", for function 5 it is "5-2".
    const int code = Code();
    ReadPersistent(code, 2, m_nWidth);
    ReadPersistent(code, 3, m_nHeight);
    ReadPersistent(code, 113, m_bVisible);
    ReadPersistent(code, 26, m_strFaceImage);
    ReadPersistent(code, 27, m_strFocusImage);
    ReadPersistent(code, 116, m_strText);
    ReadPersistent(code, 117, m_strToolTip);
    ReadPersistent(code, 115, m_nBorder);
}

// Writes without looking at m_bLoadStored or the memory setting; both are checked only on the way
// back in.
void CFunctBtnSizeModel::StoreValues()
{
    const int code = Code();
    WritePersistent(code, 2, m_nWidth);
    WritePersistent(code, 3, m_nHeight);
    WritePersistent(code, 113, m_bVisible);
    WritePersistent(code, 26, m_strFaceImage);
    WritePersistent(code, 27, m_strFocusImage);
    WritePersistent(code, 116, m_strText);
    WritePersistent(code, 117, m_strToolTip);
    WritePersistent(code, 115, m_nBorder);
}

namespace {

// A face picture is usable when it can be taken into the course or is there already.
BOOL CheckFaceFile(CPmtFile* container, std::string& file, UINT messageId, const char* message)
{
    // A file on disk is imported even if the course already holds one of that name. When the copy
    // fails, the field keeps its text, so the user can see which file was meant.
    if (FileExists(file)) {
        CAppFile copy;
        if (copy.ImportFile(container, file, file.c_str()))
            return TRUE;
        // Without its copy the course would show an empty face.
        MLMessageBoxF(156003, MB_ICONERROR, "Cannot copy %s into course.", QuoteDiskName(file).c_str());
        return FALSE;
    }
    // Not found on disk, the text may still name a file taken into the course earlier, which is
    // the usual case when an existing button is edited.
    if (CAppFile::ExistsInContainer(container, file))
        return TRUE;
    MLMessageBox(messageId, message, MB_ICONERROR);
    // Unlike after a failed copy, the caller's field is emptied here.
    file.clear();
    return FALSE;
}

} // namespace

// Both pictures are optional. The face is checked first and a failure ends the check, so at most
// one message appears.
BOOL CFunctBtnSizeModel::Validate()
{
    if (!m_strFaceImage.empty() &&
        !CheckFaceFile(m_pmtData, m_strFaceImage, 157002, "Invalid media file specified for button face."))
        return FALSE;
    if (m_strFocusImage.empty())
        return TRUE;
    return CheckFaceFile(m_pmtData, m_strFocusImage, 157003, "Invalid media file specified for button rollover face.");
}

void CFunctBtnSizeModel::OnUseSystemColor()
{
    // A colour made from red, green and blue has a zero top byte, so -1 cannot be mistaken for a
    // picked colour. Turning the option off leaves the colour alone.
    if (m_bSystemColor)
        m_crBkgColor = static_cast<COLORREF>(-1);
}

// TRUE means that the field was set, be it to a path or to nothing; FALSE means the chooser was
// left without a choice and file is unchanged.
BOOL CFunctBtnSizeModel::BrowseFile(std::string& file)
{
    platform::MediaChooserRequest request;
    request.parent = m_pParentWindow;
    request.filterSets = platform::kMediaFilterPictures | platform::kMediaFilterVideos;
    request.initialPath = file;
    request.noFileFlag = 1;
    const platform::MediaChooserAnswer answer = platform::GetChooserService().ChooseMediaFile(request);
    if (answer.result == IDOK) {
        file = answer.path;
        return TRUE;
    }
    // The chooser did not return IDOK, but the user asked for no file, which counts as an answer
    // of its own.
    if (answer.noFileFlag == 1) {
        file.clear();
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- Text

CFunctBtnTextModel::CFunctBtnTextModel() = default;
// Destroying the editor behind m_pEditor needs the complete CTer type, which Ter.h provides here.
CFunctBtnTextModel::~CFunctBtnTextModel() = default;

BOOL CFunctBtnTextModel::UpdateApplies()
{
    // The single equals sign stores the answer in m_bApplies and returns it too; the other pages'
    // UpdateApplies methods do the same.
    return m_bApplies = IsOneOf(Code(), {2, 10}) ? 1 : 0;
}

BOOL CFunctBtnTextModel::CreateEditor(const RECT& rect)
{
    // The editor is handed to m_pEditor only after its window exists. If Create fails, the local
    // pointer deletes it and the page goes on without an editor.
    auto editor = std::make_unique<CTer>();
    if (!editor->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | 0x2401, rect, nullptr, 1))
        return FALSE;
    m_pEditor = std::move(editor);
    m_bToolbar = g_SettingsViewPopupTextToolbar ? 1 : 0;
    if (m_bToolbar)
        m_pEditor->SendCommand(TER_CMD_TOOL_BAR);
    m_pEditor->SetSaveFormat(SAVE_TER);
    // Text given to SetText before the editor existed has been waiting in m_text and is loaded
    // now.
    m_pEditor->SetTextFromString(&m_text);
    return TRUE;
}

void CFunctBtnTextModel::SaveText()
{
    if (m_pEditor)
        m_pEditor->GetTextBytes(m_text);
}

void CFunctBtnTextModel::GetText(CMemoryBuffer& buffer)
{
    // Without an editor the caller's buffer is left untouched, not emptied.
    if (!m_pEditor)
        return;
    SaveText();
    buffer = m_text;
}

void CFunctBtnTextModel::SetText(const CMemoryBuffer& buffer)
{
    // The copy in m_text is kept in both cases; with an editor open it is shown at once, otherwise
    // CreateEditor picks it up.
    m_text = buffer;
    if (m_pEditor)
        m_pEditor->SetTextFromString(&m_text);
}

void CFunctBtnTextModel::ToggleToolbar()
{
    if (m_pEditor)
        m_pEditor->SendCommand(TER_CMD_TOOL_BAR);
}

// ---------------------------------------------------------------- Jump Page

BOOL CFunctBtnTocModel::UpdateApplies()
{
    return m_bApplies = IsOneOf(Code(), {0, 1}) ? 1 : 0;
}

void CFunctBtnTocModel::LoadStoredValues()
{
    if (!m_bLoadStored)
        return;
    const int code = Code();
    ReadPersistent(code, 14004, m_nBookId);
    // The page id is stored as four separate numbers. Reading its present parts first means that a
    // missing entry keeps the part it had.
    int32_t w[4];
    m_guidPage.GetParts(&w[0], &w[1], &w[2], &w[3]);
    ReadPersistent(code, 14005, w[0]);
    ReadPersistent(code, 14006, w[1]);
    ReadPersistent(code, 14013, w[2]);
    ReadPersistent(code, 14014, w[3]);
    m_guidPage.SetParts(static_cast<uint32_t>(w[0]), static_cast<uint32_t>(w[1]), static_cast<uint32_t>(w[2]),
                        static_cast<uint32_t>(w[3]));
    ReadPersistent(code, 14008, m_strBookName);
    // One entry serves both fields, as StoreValues writes only one text for the book.
    m_strBookCaption = m_strBookName;
    ReadPersistent(code, 14009, m_nScope);
    // The page caption is not stored but looked up again from the ids just read, so it follows a
    // renamed page. Without a view or a book list the old caption stays.
    if (m_pKestrinView)
        if (CNavObjArray* books = m_pKestrinView->GetBookList())
            m_strPageCaption = books->GetPageCaption(m_nBookId, m_guidPage);
}

void CFunctBtnTocModel::StoreValues()
{
    const int code = Code();
    WritePersistent(code, 14004, m_nBookId);
    int32_t w[4];
    m_guidPage.GetParts(&w[0], &w[1], &w[2], &w[3]);
    WritePersistent(code, 14005, w[0]);
    WritePersistent(code, 14006, w[1]);
    WritePersistent(code, 14013, w[2]);
    WritePersistent(code, 14014, w[3]);
    // One entry for the book: the shown book caption is what stays.
    WritePersistent(code, 14008, m_strBookName);
    // This second write replaces the one above under the same name, and LoadStoredValues reads it
    // back into both m_strBookName and m_strBookCaption.
    WritePersistent(code, 14008, m_strBookCaption);
    WritePersistent(code, 14009, m_nScope);
}

// Besides choosing the enabled controls, this can change the data: with code 1 a scope of 0
// becomes 3, while other scopes are kept.
CFunctBtnTocModel::Enables CFunctBtnTocModel::OnSetActive()
{
    switch (Code()) {
    case 0:
        return {true, false, false};
    case 1:
        // A jump that returns keeps the learner in a bounded place.
        if (m_nScope == 0)
            m_nScope = 3;
        return {true, true, false};
    default:
        return {false, false, false};
    }
}

BOOL CFunctBtnTocModel::OnTableOfContents()
{
    if (!m_pKestrinView) {
        MLMessageBox(161001, "m_pKestrinView is NULL!\nImplementation of this feature is incomplete.", MB_ICONERROR);
        return FALSE;
    }
    // Without a chooser the steps below simply look up the ids already held.
    if (m_chooseToc)
        m_chooseToc(m_nBookId, m_guidPage, m_strBookName);
    CNavObjArray* books = m_pKestrinView->GetBookList();
    CNavObjBase* book = books ? books->FindBookById(m_nBookId) : nullptr;
    if (!book)
        return FALSE;
    const int index = book->FindPage(m_nBookId, m_guidPage);
    if (index < 0)
        return FALSE;
    // The captions change only after both the book and the page were found, so a FALSE result
    // leaves the captions shown before.
    m_strPageName = book->GetPageCaption(index);
    m_strPageCaption = m_strPageName;
    m_strBookCaption = m_strBookName;
    return TRUE;
}

// ---------------------------------------------------------------- Answer

BOOL CFunctBtnMCLinkModel::UpdateApplies()
{
    return m_bApplies = Code() == 516 ? 1 : 0;
}

void CFunctBtnMCLinkModel::OnInitDialog()
{
    if (!m_pPage)
        return;
    if (!FillQuestions(m_strQuestionId) && !m_questions.empty())
        m_nQuestion = 0;
}

// Lists the page's objects that have an id and selects the one asked for, answers included. FALSE
// means that the id was not found; the first question is then selected instead, if there is one.
BOOL CFunctBtnMCLinkModel::FillQuestions(const std::string& questionId)
{
    m_questions.clear();
    m_nQuestion = -1;
    BOOL found = FALSE;
    if (!m_pPage)
        return FALSE;
    for (size_t i = 0; i < m_pPage->m_hosts.size(); ++i) {
        const CPageObjectWindow* host = m_pPage->m_hosts[i].get();
        if (!host)
            continue;
        const std::string id = host->GetObjectId();
        if (id.empty())
            continue;
        // A row number is not a host index, since empty hosts and hosts without an id are skipped.
        // If host 0 is empty and host 1 is a question, row 0 carries the number 1.
        m_questions.push_back({host->GetObjectName() + "\t" + host->GetTypeName(), static_cast<int>(i)});
        if (id == questionId) {
            // The selection must be set before FillAnswers, which reads m_nQuestion to find the
            // host.
            m_nQuestion = static_cast<int>(m_questions.size()) - 1;
            FillAnswers(m_strAnswerId);
            found = TRUE;
        }
    }
    if (!found) {
        // A page without hosts is cleared directly, which avoids the beep. With hosts but no
        // question among them, m_nQuestion is -1 and FillAnswers does beep.
        if (m_pPage->m_hosts.empty()) {
            m_answers.clear();
            m_nAnswer = -1;
        } else {
            m_nQuestion = m_questions.empty() ? -1 : 0;
            FillAnswers(std::string());
        }
    }
    return found;
}

BOOL CFunctBtnMCLinkModel::FillAnswers(const std::string& answerId)
{
    m_answers.clear();
    m_nAnswer = -1;
    if (m_nQuestion < 0 || m_nQuestion >= static_cast<int>(m_questions.size()) || !m_pPage) {
        PlayMessageBeep(MB_ICONERROR);
        return FALSE;
    }
    const size_t hostIndex = static_cast<size_t>(m_questions[static_cast<size_t>(m_nQuestion)].data);
    // The index was noted when the list was filled, so it is checked again against the hosts there
    // are now.
    const CPageObjectWindow* host = hostIndex < m_pPage->m_hosts.size() ? m_pPage->m_hosts[hostIndex].get() : nullptr;
    if (!host)
        return FALSE;
    BOOL found = FALSE;
    const int count = host->GetAnswerCount();
    for (int i = 0; i < count; ++i) {
        std::string label = host->GetAnswerLabel(i, 0);
        const std::string id = host->GetAnswerLabel(i, 1);
        // Removes the id from the visible label: "Blue\tA2" with id "A2" becomes "Blue". The
        // search goes on from the same place because the erased text has closed up; the loop ends,
        // as the tail holds at least the tab.
        const std::string tail = "\t" + id;
        for (size_t at = label.find(tail); at != std::string::npos; at = label.find(tail, at))
            label.erase(at, tail.size());
        m_answers.push_back({label, i});
        // If an id occurs more than once, the first answer with it is selected.
        if (id == answerId && !found) {
            m_nAnswer = static_cast<int>(m_answers.size()) - 1;
            found = TRUE;
        }
    }
    // Row 0 is a fallback and not a match, so the result stays FALSE.
    if (m_nAnswer < 0 && !m_answers.empty())
        m_nAnswer = 0;
    return found;
}

void CFunctBtnMCLinkModel::OnSelChangeQuestion()
{
    FillAnswers(std::string());
    // A newly chosen question starts at its first answer, even if an answer with an empty id
    // matched the empty search text.
    m_nAnswer = m_answers.empty() ? -1 : 0;
}

void CFunctBtnMCLinkModel::OnKillActive()
{
    // Both ids are emptied first, so a missing or outdated selection leaves them empty together
    // and never a question paired with an old answer.
    m_strQuestionId.clear();
    m_strAnswerId.clear();
    if (!m_pPage || m_nQuestion < 0 || m_nAnswer < 0 || m_nQuestion >= static_cast<int>(m_questions.size()) ||
        m_nAnswer >= static_cast<int>(m_answers.size()))
        return;
    const size_t hostIndex = static_cast<size_t>(m_questions[static_cast<size_t>(m_nQuestion)].data);
    if (hostIndex >= m_pPage->m_hosts.size() || !m_pPage->m_hosts[hostIndex])
        return;
    const CPageObjectWindow& host = *m_pPage->m_hosts[hostIndex];
    m_strQuestionId = host.GetObjectId();
    // The row's data is the answer's index in the host, and argument 1 asks for the id, as in
    // FillAnswers.
    m_strAnswerId = host.GetAnswerLabel(m_answers[static_cast<size_t>(m_nAnswer)].data, 1);
}

// ---------------------------------------------------------------- Test

BOOL CFunctBtnTestModel::UpdateApplies()
{
    return m_bApplies = Code() == 260 ? 1 : 0;
}

int CFunctBtnTestModel::FillTests()
{
    m_rows.clear();
    m_nSelected = -1;
    if (!m_pmtData) {
        MLMessageBox(158001, "m_pmtData == NULL", 0);
        return 0;
    }
    // The names are collected first and the walker is gone before the tests are loaded, so no test
    // is read from the container in the middle of the walk.
    std::vector<std::string> names;
    {
        CPmtSubFile walker(m_pmtData);
        for (int32_t slot = walker.FindFirst(); slot >= 0; slot = walker.FindNext(slot))
            names.push_back(walker.GetName());
    }
    int count = 0;
    for (const std::string& name : names) {
        // The length check must come first: for a shorter name size() - 4 would wrap round to a
        // huge position. The comparison is exact, so ".tst" does not count.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".TST") != 0)
            continue;
        std::string title;
        ReadTitle(name, title);
        AddRow(title, name);
        ++count;
    }
    return count;
}

BOOL CFunctBtnTestModel::ReadTitle(const std::string& fileName, std::string& title)
{
    CTestConfig config;
    config.m_pmtData = m_pmtData;
    config.Load(fileName);
    title = config.GetTitle();
    return TRUE;
}

void CFunctBtnTestModel::AddRow(const std::string& title, const std::string& fileName)
{
    // New rows go to the top, so the selected row moves down by one with each later insertion.
    // With "B.TST" wanted, adding A, B and C gives the order C, B, A: the selection is 0 after B
    // and 1 after C.
    m_rows.insert(m_rows.begin(), Row{title, fileName});
    if (fileName == m_strTest)
        m_nSelected = 0;
    else if (m_nSelected >= 0)
        ++m_nSelected;
}

void CFunctBtnTestModel::OnKillActive()
{
    // Without a valid selection the stored test name is emptied instead of keeping the earlier
    // one.
    if (m_nSelected >= 0 && m_nSelected < static_cast<int>(m_rows.size()))
        m_strTest = m_strFolder + m_rows[static_cast<size_t>(m_nSelected)].fileName;
    else
        m_strTest.clear();
}

// ---------------------------------------------------------------- Media

namespace {
// Packs the folder with the program's simulation import.
BOOL ImportReplicorFolder(const std::string& folder, const std::string& archiveName, std::string& archivePath,
                          std::string& guid)
{
    CReplicorImport importer;
    if (!importer.Import(folder, archiveName, archivePath))
        return FALSE;
    // The guid is passed on only after a successful import; on failure the caller's text is not
    // touched.
    guid = importer.m_strGuid;
    return TRUE;
}

SimulationImporter& Importer()
{
    // A static inside the function is created at its first use, so an importer can be set even
    // while other files' globals are still being initialised.
    static SimulationImporter importer = ImportReplicorFolder;
    return importer;
}
} // namespace

void SetSimulationImporter(SimulationImporter importer)
{
    // An empty importer brings back the built-in one, which keeps GetSimulationImporter from
    // returning an empty function after this call.
    Importer() = importer ? std::move(importer) : SimulationImporter(ImportReplicorFolder);
}

const SimulationImporter& GetSimulationImporter()
{
    return Importer();
}

// The kinds 1 to 5 are also indexes into kSets in OnBrowseMedia: function 8 gives kind 1 and so
// the picture filter. 100 stands for a simulation folder, 0 for a function without media; a new
// kind needs its place in that table.
int CFunctBtnSelMediaModel::MediaKindOf(int code)
{
    switch (code) {
    case 3: case 4: return 2;
    case 5: case 13: return 3;
    case 8: return 1;
    case 12: return 5;
    case 29: return 100;
    default: return 0;
    }
}

BOOL CFunctBtnSelMediaModel::UpdateApplies()
{
    m_nMediaKind = MediaKindOf(Code());
    return m_bApplies = m_nMediaKind != 0 ? 1 : 0;
}

void CFunctBtnSelMediaModel::LoadStoredValues()
{
    if (!m_bLoadStored)
        return;
    const std::string before = m_strFile;
    ReadPersistent(Code(), 25, m_strFile);
    // A refilled field counts as edited: the remembered file still has to go into the course.
    if (m_strFile != before)
        m_bChanged = 1;
}

void CFunctBtnSelMediaModel::StoreValues()
{
    WritePersistent(Code(), 25, m_strFile);
}

void CFunctBtnSelMediaModel::OnSetActive()
{
    m_nMediaKind = MediaKindOf(Code());
    // ImportMedia does nothing while m_bEnabled is 0, so this has to run after the function
    // changes and before the import.
    m_bEnabled = m_nMediaKind != 0 ? 1 : 0;
}

std::string CFunctBtnSelMediaModel::GetPrompt() const
{
    if (m_nMediaKind == 100)
        return "Please select the directory containing the Replicor simulation you wish to launch.";
    return "Please select the file related to this button's function.";
}

// A choice takes precedence over a request to clear; with neither, the field stays. The external
// flag is taken over only for a video (kind 3).
void CFunctBtnSelMediaModel::OnChosen(BOOL chosen, BOOL clear, const std::string& file, int external)
{
    if (chosen) {
        m_strFile = file;
        m_bChanged = 1;
        if (m_nMediaKind == 3)
            m_bExternal = external;
    } else if (clear) {
        m_strFile.clear();
    }
}

void CFunctBtnSelMediaModel::OnBrowseMedia()
{
    if (m_nMediaKind == 100) {
        platform::FolderChooserRequest request;
        request.title = "Choose Directory";
        request.initialPath = m_strFile;
        const std::string folder = platform::GetChooserService().ChooseFolder(request);
        // An empty folder means that the chooser was cancelled. Clear is passed as FALSE, so the
        // folder entered before is kept.
        OnChosen(folder.empty() ? FALSE : TRUE, FALSE, folder, m_bExternal);
        return;
    }
    static constexpr int kSets[] = {0, platform::kMediaFilterPictures, platform::kMediaFilterSounds, platform::kMediaFilterVideos, 0, platform::kMediaFilterDocuments};
    platform::MediaChooserRequest request;
    // Kinds outside 1 to 5 would index past the table, so they get no filter set.
    request.filterSets = m_nMediaKind >= 1 && m_nMediaKind <= 5 ? kSets[m_nMediaKind] : 0;
    request.initialPath = m_strFile;
    request.noFileFlag = 1;
    request.options.runExternally = m_bExternal;
    const platform::MediaChooserAnswer answer = platform::GetChooserService().ChooseMediaFile(request);
    OnChosen(answer.result == IDOK ? TRUE : FALSE, answer.noFileFlag == 1 ? TRUE : FALSE, answer.path,
             answer.options.runExternally);
}

BOOL CFunctBtnSelMediaModel::ImportMedia()
{
    // An unchanged field needs no import and counts as success.
    if (!m_bEnabled || m_bChanged != 1)
        return TRUE;
    // Only a video may stay outside the course; the flag a video left behind must not keep a
    // picture, sound, document or simulation chosen afterwards out of it.
    if (m_nMediaKind != 3)
        m_bExternal = 0;
    // source is the file read from disk and name is what the course will know it by. They are the
    // same for ordinary media and differ for a simulation, where source is the packed archive.
    std::string source = m_strFile;
    std::string name = m_strFile;
    if (m_nMediaKind == 100) {
        // One trailing separator is removed, so that joining the archive name below does not
        // double it: "C:\\Sim\\" becomes "C:\\Sim".
        if (!m_strFile.empty() && (m_strFile.back() == '\\' || m_strFile.back() == '/'))
            m_strFile.pop_back();
        if (!FileExists(m_strFile)) {
            MLMessageBoxF(0, MB_ICONERROR, "Invalid Replicor directory: %s", QuoteDiskName(m_strFile).c_str());
            return FALSE;
        }
        name = m_strFile + "\\" + m_strArchiveName;
        std::string archive, guid;
        const SimulationImporter& import = GetSimulationImporter();
        // A failed import returns without a message from this method.
        if (!import || !import(m_strFile, m_strArchiveName, archive, guid))
            return FALSE;
        m_strSimulationGuid = guid;
        source = archive;
    }
    // A name missing on disk is accepted if the course already holds it, so a button can be saved
    // again after its source file is gone.
    if (!FileExists(source)) {
        if (CAppFile::ExistsInContainer(m_pmtData, name))
            return TRUE;
        MLMessageBox(156002, "Media file not found.", MB_ICONERROR);
        return FALSE;
    }
    // A video that stays outside is only checked for existence; no copy is made.
    if (!m_bExternal) {
        CAppFile copy;
        const BOOL copied = copy.ImportFile(m_pmtData, source, name.c_str());
        // Closed before the archive is deleted below, and on failure as well as on success.
        copy.Close();
        // The packed simulation is only the way into the course: copied or not, it does not
        // stay in the author's folder (or the preview folder) for the next import to meet.
        if (m_nMediaKind == 100) {
            std::error_code ignored;
            // With the error_code argument remove does not throw; an archive that cannot be
            // deleted does not make the import fail.
            std::filesystem::remove(source, ignored);
        }
        if (!copied) {
            MLMessageBoxF(156003, MB_ICONERROR, "Cannot copy %s into course.", QuoteDiskName(source).c_str());
            return FALSE;
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------- External

int CFunctBtnExeModel::ModeOf(int code)
{
    // Mode 1 offers programs, 2 course files and 100 the index page of a simulation. The codes
    // listed here must be the same as those in UpdateApplies, or a page would be lit without being
    // enabled.
    switch (code) {
    case 6: case 21: return 1;
    case 20: return 2;
    case 30: return 100;
    default: return 0;
    }
}

BOOL CFunctBtnExeModel::UpdateApplies()
{
    return m_bApplies = IsOneOf(Code(), {6, 20, 21, 30}) ? 1 : 0;
}

void CFunctBtnExeModel::LoadStoredValues()
{
    if (m_bLoadStored)
        ReadPersistent(Code(), 14012, m_strPath);
}

void CFunctBtnExeModel::StoreValues()
{
    WritePersistent(Code(), 14012, m_strPath);
}

void CFunctBtnExeModel::OnSetActive()
{
    // GetPrompt, GetBrowse and OnBrowseExternal work from m_nMode and not from the code, so they
    // need this call after the function changes.
    m_nMode = ModeOf(Code());
    m_bEnabled = m_nMode != 0 ? 1 : 0;
}

std::string CFunctBtnExeModel::GetPrompt() const
{
    if (m_nMode == 100)
        return "Please enter the URL or path to the index page of the Replicor simulation you wish to launch.";
    return "Please select an external application to run.\n\nYou can also put in a path to a document, or a URL to an "
           "html file.";
}

CFunctBtnExeModel::Browse CFunctBtnExeModel::GetBrowse() const
{
    Browse browse;
    switch (m_nMode) {
    case 1:
        // The filter text is made of pairs, a label and its pattern, divided by bars and closed by
        // two of them.
        browse = {MLGetString(3089, "Exe Files (*.exe)|*.exe|Command Files (*.com)|*.com|All Files (*.*)|*.*||"),
                  "*.exe", "EXE"};
        break;
    case 2:
        browse = {MLGetString(3090, "AQC Files (*.aqc)|*.aqc|All Files (*.*)|*.*||"), "*.aqc", "AQC"};
        break;
    case 100:
        browse = {"Replicor Index Files (index.htm)|index.htm||", "index.htm", "htm"};
        break;
    default:
        break;
    }
    // A path already entered replaces the mode's pattern as the starting name, so "*.exe" is only
    // used for an empty field.
    if (!m_strPath.empty())
        browse.initialName = m_strPath;
    return browse;
}

BOOL CFunctBtnExeModel::OnBrowseExternal()
{
    if (m_nMode == 0)
        return FALSE;
    const Browse browse = GetBrowse();
    platform::FileDialogRequest request;
    request.filter = browse.filter;
    request.initialPath = browse.initialName;
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    // A cancelled dialog leaves the path as it was.
    if (answer.result != IDOK)
        return FALSE;
    m_strPath = answer.path;
    return TRUE;
}

// ---------------------------------------------------------------- Script

BOOL CFunctBtnScriptModel::UpdateApplies()
{
    return m_bApplies = Code() == 22 ? 1 : 0;
}

void CFunctBtnScriptModel::LoadStoredValues()
{
    // The script has an entry of its own, 14020; for function 22 the name is "22-14020".
    if (m_bLoadStored)
        ReadPersistent(Code(), 14020, m_strScript);
}

void CFunctBtnScriptModel::StoreValues()
{
    WritePersistent(Code(), 14020, m_strScript);
}

// ---------------------------------------------------------------- Timing

namespace {
bool TimingApplies(int code)
{
    // Both ranges include their ends, so 260, the Test page's code, has timing, while 7 and 261
    // have none.
    return (code >= 0 && code <= 6) || (code >= 256 && code <= 260) ||
           IsOneOf(code, {8, 10, 12, 13, 16, 20, 21, 22, 25, 512, 514, 516});
}
} // namespace

BOOL CFunctBtnTimingModel::UpdateApplies()
{
    return m_bApplies = TimingApplies(Code()) ? 1 : 0;
}

CFunctBtnTimingModel::Enables CFunctBtnTimingModel::OnSetActive() const
{
    const int code = Code();
    // Opening another course runs once: its tab is lit, its times stay as they are.
    const bool active = TimingApplies(code) && code != 20;
    if (!active)
        return {false, false, false, false};
    const bool canStop = GetActionTimingFlags(code, ACTION_CAN_STOP) != 0;
    const bool canReset = GetActionTimingFlags(code, ACTION_CAN_RESET) != 0;
    // With a fixed start the second and last flags are off even where the function could be reset;
    // stopping still depends on the function.
    if (m_bFixedStart == 1)
        return {true, false, canStop, false};
    return {true, true, canStop, canReset};
}

void CFunctBtnTimingModel::LoadStoredValues()
{
    if (!m_bLoadStored)
        return;
    const int code = Code();
    // An extended text box stays until it is closed.
    if (code == 10)
        m_nDuration = -1;
    else
        ReadPersistent(code, 14002, m_nDuration);
    // Reset and start are read for code 10 too; only its duration is fixed.
    ReadPersistent(code, 14003, m_nReset);
    ReadPersistent(code, 14001, m_nStart);
}

void CFunctBtnTimingModel::StoreValues()
{
    const int code = Code();
    // The duration is also written for code 10, but LoadStoredValues does not read that entry back
    // and sets -1 instead.
    WritePersistent(code, 14002, m_nDuration);
    WritePersistent(code, 14003, m_nReset);
    WritePersistent(code, 14001, m_nStart);
}

// ---------------------------------------------------------------- Popup Window

BOOL CFunctBtnPositionModel::UpdateApplies()
{
    return m_bApplies = IsOneOf(Code(), {2, 10, 30}) ? 1 : 0;
}

CFunctBtnPositionModel::Enables CFunctBtnPositionModel::OnSetActive() const
{
    const bool page = IsOneOf(Code(), {2, 10, 30});
    // The second flag is off while the window is centred, since OnCenter has then set left and top
    // to 0.
    return {page, page && m_bCenter != 1};
}

void CFunctBtnPositionModel::OnCenter()
{
    // Only switching centring on changes the position; switching it off leaves the zeros and does
    // not bring the old place back.
    if (m_bCenter == 1) {
        m_nLeft = 0;
        m_nTop = 0;
    }
}

void CFunctBtnPositionModel::LoadStoredValues()
{
    // The other pages rely on m_bLoadStored alone; here the code is checked too, so a function
    // without a popup window keeps its position values.
    if (!m_bLoadStored || !IsOneOf(Code(), {2, 10, 30}))
        return;
    const int code = Code();
    ReadPersistent(code, 14022, m_nWidth);
    ReadPersistent(code, 14021, m_nHeight);
    ReadPersistent(code, 14025, m_nTop);
    ReadPersistent(code, 14026, m_nLeft);
    ReadPersistent(code, 14027, m_bCenter);
}

void CFunctBtnPositionModel::StoreValues()
{
    const int code = Code();
    // The external simulation reads its window back but keeps no size of its own.
    if (!IsOneOf(code, {2, 10}))
        return;
    // The numbers must match those in LoadStoredValues: width is 14022 and height 14021, so they
    // do not follow the order of the fields.
    WritePersistent(code, 14022, static_cast<int>(m_nWidth));
    WritePersistent(code, 14021, static_cast<int>(m_nHeight));
    WritePersistent(code, 14025, static_cast<int>(m_nTop));
    WritePersistent(code, 14026, static_cast<int>(m_nLeft));
    WritePersistent(code, 14027, m_bCenter);
}
