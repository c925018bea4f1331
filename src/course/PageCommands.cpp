// What the page answers about its file (the media it uses) and the small commands it carries
// out for the view and the course builder.
#include <algorithm>
#include <cctype>
#include <climits>
#include <memory>

#include "course/Action.h"
#include "course/BookQuestionList.h"
#include "course/HotspotArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/PageDialogs.h"
#include "course/PageView.h"
#include "platform/Window.h"
#include "storage/AppFile.h"
#include "storage/ChunkFile.h"
#include "storage/Counters.h"
#include "storage/DiagnosticHooks.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/ShellExecute.h"

namespace {

// In a chunk read by CollectChunkMediaNames, this variable holds a flat hotspot array, so its
// names must be unpacked with CHotspotArray::ReadFlat instead of being read as one string.
constexpr int kHotspotImageKey = 10100;
// Keys looked up among a chunk's own variables. 300002 counts at this level but is absent from the
// list used for sub-chunks below.
constexpr int kObjectMediaKeys[] = {25, 26, 27, 300002};
constexpr int kActionMediaKeys[] = {25, 26, 27};
// Prefer the internal file; fall back to the disk file of the same name.
constexpr int kInternalFirstMode = 3;

// Drops empty names but keeps repeats, so a file used by two objects appears twice in the result.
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
    // A chunk that can't give its variable ids adds no names; what earlier chunks collected stays
    // in the vector.
    std::optional<std::vector<uint32_t>> ids = chunk.GetVariableIds();
    if (!ids)
        return;
    // One walk: a page of many records must not be walked again from its start for each.
    const std::vector<DataVariable> variables = chunk.GetVariables();
    // The id list serves here as a length limit, and the loop stops at the shorter of the two
    // lists so that variables[n] stays in range. The ids themselves come from the variables.
    for (size_t n = 0; n < ids->size() && n < variables.size(); ++n) {
        const DataVariable& variable = variables[n];
        const int32_t id = variable.Id();
        if (variable.Type() == DC_DATA_SUBCHUNK) {
            // The objects' actions, one level down.
            if (std::unique_ptr<CDataChunk> sub = chunk.GetDataChunk(id)) {
                // The names of one action come out in the order of this key list, 25, 26, 27,
                // whatever order the sub-chunk stores them in.
                for (int key : kActionMediaKeys)
                    AddName(names, sub->GetString(key));
            }
        } else if (id == kHotspotImageKey) {
            DWORD length = 0;
            const BYTE* image = nullptr;
            CHotspotArray hotspots;
            // The tests run left to right: ReadFlat is reached when the array was found and its
            // pointer is set. If one of them fails, the variable adds nothing and the walk goes
            // on.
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

// Loads the page file afresh and gathers names chunk by chunk, so the result follows the stored
// file and not changes still held by the page's objects. The caller owns the vector. Null means
// the file could not be loaded, while an empty vector means it loaded and names no media.
std::unique_ptr<std::vector<std::string>> CPage::GetMediaFiles(const std::string& fileName)
{
    CDataChunkArray chunks;
    // An empty argument means the page's own file. The reference is valid for the whole call
    // because it is bound to the argument or to the member, not to a temporary.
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

// Finds the page in the book by the book's id together with the page's GUID, so the caption goes
// to the entry found now and no index has to be kept in the page.
void CPage::StoreCaptionInBook()
{
    if (m_pBook)
        m_pBook->SetPageName(m_pBook->FindPage(m_pBook->GetBookId(), m_pageGuid), m_strCaption);
}

// Slots in m_hosts may be null, here and in the other loops over them, so each one is tested
// before use.
void CPage::ConvertLegacyJumps()
{
    for (auto& host : m_hosts) {
        if (host)
            host->ConvertLegacyJumps();
    }
}


// Gives each hosted object new ids and, when relink is exactly 1, moves the answer links of this
// page from the old id to the new one. It works host by host, comparing the id before and after
// the renewal. With another relink value the ids still change but the links stay as they were.
void CPage::RenewQuestionIds(int argument, int relink)
{
    for (auto& host : m_hosts) {
        if (!host)
            continue;
        // Taken as a copy before the renewal; afterwards the old id can't be asked for, and it is
        // what the links are searched by.
        const std::string oldId = host->GetObjectId();
        host->RenewQuestionIds(1, argument);
        const std::string newId = host->GetObjectId();
        // An unchanged id needs no relinking, so the three loops below are skipped for that host.
        if (relink != 1 || newId == oldId)
            continue;
        // Only the links that named this question follow it.
        for (auto& button : m_buttons)
            button->RelinkAnswerActions(oldId, newId);
        for (auto& image : m_images)
            image->RelinkAnswerActions(oldId, newId);
        // Text boxes live among the hosts, and their links belong to the hosted object inside.
        // That object may be missing, hence the third test.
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
    // The last dot must come after the last slash to count as an extension. In "my.course\notes"
    // the dot belongs to the folder, so the name has none.
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot))
        return false;
    // The dot in front and the ";" behind make the search match whole entries: "a.jp" gives
    // ".JP;", which is not found in ".JPG;", while "a.jpg" gives ".JPG;", which is.
    std::string key = fileName.substr(dot) + ";";
    for (char& c : key)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::string(list).find(key) != std::string::npos;
}

} // namespace

// Adds up the lists and counts the picture background and the gradient as one object each when
// present. Null slots in m_hosts are counted too, as the size of the list is used.
int CPage::CountObjects() const
{
    const size_t count = m_hosts.size() + m_images.size() + m_videos.size() + m_audioWindows.size() +
                         m_buttons.size() + m_editors.size() + (m_pBackground ? 1 : 0) + (m_pGradient ? 1 : 0);
    // The limit is applied while the sum is still a size_t, so the cast to int can't overflow.
    return static_cast<int>(std::min<size_t>(count, INT_MAX));
}

// Chooses by extension what a dropped file becomes: an image, a video, an audio button or a text
// editor. The result is not a plain success flag, because the text branch and unknown extensions
// both end in 0. x and y place the video, the button and the editor; the image insertion isn't
// given them.
int CPage::DropMediaFile(int x, int y, const std::string& fileName)
{
    // Kept as a lambda so that the copy happens inside a media branch, after the extension was
    // recognised. An unknown type or a text file is never copied, and a page without a parent
    // fails here.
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
        // The name is set, and the window sized and placed, before ShowObject, so the video first
        // appears with its file at the drop point.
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
            button->SetNavCaption();
            if (platform::Window* window = button->GetWindow()) {
                // SWP_NOSIZE makes the two zeros after y ignored: the button moves to the drop
                // point and keeps its own size.
                window->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
                window->Invalidate();
            }
            button->ShowObject(SW_SHOW);
        }
        return 1;
    }
    const bool richText = ExtensionIn(fileName, ".RTF;");
    // The ";" in the key keeps the two kinds apart, and richText then picks between InsertFile and
    // InsertTextFile for the same kind of editor.
    if (richText || ExtensionIn(fileName, ".TXT;")) {
        // A text file becomes a bare editor on the view, which the page keeps for its life.
        if (std::unique_ptr<CPageObject> editor = Editor::InsertEditor(*this, 1, 100, 100, 320, 240, 1)) {
            if (richText)
                editor->InsertFile(fileName, 0, 0, 1);
            else
                editor->InsertTextFile(fileName, 1);
            if (platform::Window* window = editor->GetWindow()) {
                window->SetWindowPos(nullptr, x, y, 320, 240, SWP_NOZORDER);
                window->Invalidate();
            }
            editor->ShowObject(SW_SHOW);
            // Ownership passes to the page last, after the local pointer has been used for the
            // last time; editor is null from here on.
            m_editors.push_back(std::move(editor));
        }
    }
    // Reached for text files as well, whether or not an editor was made, so a caller can't tell a
    // new editor from a refused file by this value.
    return 0;
}

namespace {

// The chunks of the question kinds a book lists.
bool IsQuestionChunk(const std::string& name)
{
    static const char* const kNames[] = {"MC", "MMC", "ORDER", "TF", "RADIO", "FIB", "ESSAY", "MATCH"};
    for (const char* known : kNames) {
        if (name == known)
            return true;
    }
    // The comparison is exact and case-sensitive, so chunks such as "SCORE" or "IMAGE" are passed
    // over.
    return false;
}

// The question type code of a kind, by its chunk name: a question's result carries it, so the
// record listed for the page must carry the same whatever the chunk's own 13002 says.
int QuestionTypeCode(const std::string& name)
{
    if (name == "FIB")
        return 1001;
    if (name == "MATCH")
        return 1003;
    if (name == "ESSAY")
        return 1004;
    // The other kinds in kNames, such as MC, ORDER and TF, share this code. Callers test
    // IsQuestionChunk first, since an unknown name would also end here.
    return 1000;
}

// Passes the default twice: as the start value of the result and as the default for GetInt.
int ChunkInt(const CDataChunk& chunk, int key, int defaultValue)
{
    int value = defaultValue;
    chunk.GetInt(key, defaultValue, value);
    return value;
}

} // namespace

// Walks the page's chunks and hands the book one record for each question, in file order. Given
// chunks are used as they are, and null makes the method load the page's own file. Returns the
// number of questions met, which is counted even when there is no book to take the records. A
// failed load is reported and gives 0, with the book untouched.
int CPage::CollectQuestionRecords(CDataChunkArray* chunks)
{
    CDataChunkArray own;
    if (!chunks) {
        if (!own.LoadFile(m_strFileName, m_pContainer, kInternalFirstMode)) {
            MLMessageBox(118015, "Cannot create data chunk array.", MB_ICONERROR);
            return 0;
        }
        // own is declared outside this block because chunks points to it until the method ends.
        chunks = &own;
    }
    int count = 0;
    for (int i = 0; i < chunks->GetCount(); ++i) {
        const CDataChunk* chunk = chunks->GetAt(i);
        if (!chunk || !IsQuestionChunk(chunk->GetName()))
            continue;
        // A page shows no more objects than a page holds; questions past them are never asked,
        // and every record listed makes each later one look through the list.
        if (count == kMaxPageObjects)
            break;
        ++count;
        // Asked of ReadQuestionMaxPoints instead of being read from a key here, so the points can
        // follow the question's definition.
        const int maxPoints = ReadQuestionMaxPoints(*chunk);
        // The GUID is stored as four integers under 13022 to 13025. A missing part reads as 0, so
        // a chunk with none of them gives an all-zero GUID.
        CGuid questionGuid;
        questionGuid.SetParts(static_cast<uint32_t>(ChunkInt(*chunk, 13022, 0)),
                              static_cast<uint32_t>(ChunkInt(*chunk, 13023, 0)),
                              static_cast<uint32_t>(ChunkInt(*chunk, 13024, 0)),
                              static_cast<uint32_t>(ChunkInt(*chunk, 13025, 0)));
        if (m_pBook)
            m_pBook->AddQuestion(m_nPageId, m_pageGuid, QuestionTypeCode(chunk->GetName()), questionGuid,
                                 chunk->GetString(13008), ChunkInt(*chunk, 13019, 1),
                                 ChunkInt(*chunk, 13006, 0), maxPoints, ChunkInt(*chunk, 13030, 1));
    }
    return count;
}

namespace {

// The background dialog lists the gradient styles in its own order.
int GradientStyleToListIndex(int style)
{
    // Must stay the inverse of ListIndexToGradientStyle. Style 4 has no case of its own and takes
    // the default, index 2; styles outside 1 to 7 land there too, so style 0 shows as index 2 and
    // comes back as 4.
    switch (style) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 3;
    case 5: return 4;
    case 6: return 5;
    case 7: return 6;
    default: return 2;
    }
}

int ListIndexToGradientStyle(int index)
{
    static const int kStyles[] = {1, 2, 4, 3, 5, 6, 7};
    // An index outside the list, such as -1 for no selection, gives style 4, the same style that
    // index 2 stands for.
    return index >= 0 && index < 7 ? kStyles[index] : 4;
}

} // namespace

// Fills the dialog from the present background, and on acceptance removes that background and
// builds the chosen one. Any dialog result other than 1 returns before something on the page is
// changed. Picture, colour and gradient exclude each other in the dialog, and a colour is also
// shown through a GRADIENT object, so the last part serves both of these modes.
void CPage::EditBackground()
{
    BackgroundDialogData data;
    // A picture wins over the colour flag, and the gradient mode is what remains when neither is
    // set, even if the page has no gradient object.
    if (m_pBackground) {
        data.mode = kBackgroundPictureMode;
        data.pictureFile = m_pBackground->GetFileName();
        data.pictureOptions = m_pBackground->GetPictureOptions();
    } else if (m_bBackgroundColor == 1) {
        data.mode = kBackgroundColourMode;
        data.colour = m_crBackground;
        // When there is a gradient object its colour is written over m_crBackground, so the dialog
        // shows what the object holds.
        if (m_pGradient)
            m_pGradient->GetSolidColor(&data.colour);
    } else {
        data.mode = kBackgroundGradientMode;
        if (m_pGradient) {
            int style = 0;
            m_pGradient->GetGradientStyle(&style, &data.secondValue);
            data.styleIndex = GradientStyleToListIndex(style);
        }
    }
    // Saved now because the dialog writes the user's choice into the same data, and the clean-up
    // below must go by the old mode.
    const int previousMode = data.mode;
    platform::Window* view = GetViewWindow();
    if (RunBackgroundDialog(data, view) != 1)
        return;

    // The old background goes.
    if (previousMode == kBackgroundPictureMode) {
        m_pBackground.reset();
    } else {
        m_pGradient.reset();
        // The colour is kept in two members besides the object. Leaving the flag at 1 would make
        // the next call report a colour background after a gradient was chosen.
        if (previousMode == kBackgroundColourMode) {
            m_bBackgroundColor = 0;
            m_crBackground = 0;
        }
    }

    // Without a view the rectangle is empty, and the objects are still made with a null parent.
    const RECT client = view ? view->GetClientRect() : RECT{0, 0, 0, 0};
    if (data.mode == kBackgroundColourMode || data.mode == kBackgroundGradientMode) {
        if (std::unique_ptr<CPageObject> gradient = MakeObject("GRADIENT")) {
            gradient->SetGridDisplay(FALSE);
            if (CDataChunk* chunk = gradient->GetDataChunk())
                chunk->SetName("GRADIENT");
            gradient->CreateObjectWindow(WS_CHILD | WS_CLIPSIBLINGS, client, view, NextControlId());
            gradient->SetBackgroundMode(data.mode);
            m_pGradient = std::move(gradient);
            AssignPaletteModes();
            m_pGradient->CreatePalette(0);
            if (platform::Window* window = m_pGradient->GetWindow())
                window->MoveWindow(client, TRUE);
            FixZOrder();
        }
        // The flag and colour are stored even if no GRADIENT object could be made, so the page
        // still knows its background colour.
        if (data.mode == kBackgroundColourMode) {
            m_bBackgroundColor = 1;
            m_crBackground = data.colour;
            if (m_pGradient)
                m_pGradient->SetSolidColor(TRUE, data.colour);
        } else if (m_pGradient) {
            // Turns the list position back into a style number before storing it: index 2 becomes
            // style 4.
            m_pGradient->SetGradientStyle(ListIndexToGradientStyle(data.styleIndex), data.secondValue);
        }
    } else {
        CheckMediaSize(data.pictureFile);
        std::unique_ptr<CPageObject> background = MakeObject("BKGIMG");
        if (!background) {
            MLMessageBox(168006, "Cannot create image window.", MB_ICONERROR);
        } else {
            if (CDataChunk* chunk = background->GetDataChunk())
                chunk->SetName("BKGIMG");
            background->CreateObjectWindow(WS_CHILD | WS_CLIPSIBLINGS, GetBackgroundRect(), view,
                                           NextControlId());
            // Puts the picture beneath its sibling windows so that it doesn't cover the page's
            // objects. Both zero pairs are ignored because of SWP_NOMOVE and SWP_NOSIZE.
            if (platform::Window* window = background->GetWindow())
                window->SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            background->SetPictureOptions(data.pictureOptions);
            background->SetGridDisplay(TRUE);
            m_pOldBackground.reset();
            m_pGradient.reset();
            m_pBackground = std::move(background);
            AssignPaletteModes();
            m_pBackground->SetFileName(data.pictureFile);
            m_pBackground->ReloadContent();
            m_pBackground->ShowObject(SW_SHOW);
            // The background lets mouse input through to the view.
            if (platform::Window* window = m_pBackground->GetWindow())
                window->EnableWindow(FALSE);
        }
    }

    if (m_pGradient) {
        // The palette made before the colour was known is replaced.
        m_pGradient->CreatePalette(1);
        m_pGradient->ShowObject(SW_SHOW);
        m_pGradient->UpdateDataChunk(1);
        if (platform::Window* window = m_pGradient->GetWindow()) {
            window->Invalidate(TRUE);
            if (platform::Window* parent = window->GetParent())
                parent->Invalidate(TRUE);
        }
        AssignPaletteModes();
        InvalidateView();
    }
}

// Leads from choosing a sound to a finished button: choose, check that the file exists, copy it if
// wanted, make the button, let the author place it, then add it to the page. The button belongs to
// a local pointer until its window exists, so each early return destroys it and leaves m_buttons
// as it was.
void CPage::InsertAudio()
{
    std::string name;
    int noFile = 0;
    // The chooser hands its copy check box back here: 0 asks for a copy in the course file.
    int keepOutside = 0;
    platform::Window* view = GetViewWindow();
    if (BrowseForMediaFile(2, name, &noFile, &keepOutside, view) != IDOK)
        return;
    // The name may be a disk file or one already inside the course container; either is enough.
    if (!FileExists(name) && !CAppFile::ExistsInContainer(m_pContainer, name)) {
        MLMessageBox(156002, "Media file not found.", MB_ICONERROR);
        return;
    }
    if (keepOutside == 0) {
        CAppFile copy;
        // A failed copy is reported but doesn't end the command: the button is still made and
        // refers to the chosen name.
        if (!copy.ImportFile(m_pContainer, name))
            MLMessageBoxF(156003, MB_ICONERROR, "Cannot copy %s into course.", QuoteDiskName(name).c_str());
    }

    std::unique_ptr<CPageObject> button = MakeObject("FCNBT");
    if (!button)
        return;
    if (CAction* action = button->GetAction()) {
        action->m_nCode = 4;
        action->m_strMediaName = name;
    }
    button->SetCaption("Play Audio");
    const SIZE size = button->GetSize();
    // Starts as the button's own size at the origin. TrackObjectSize gets it by pointer and may
    // change it, and the new left and top are used for the final position below.
    RECT rect{0, 0, size.cx, size.cy};
    // A false result ends the command. The test for a parent also covers the later m_pParent
    // calls, which have no test of their own.
    if (!m_pParent || !m_pParent->TrackObjectSize(&rect))
        return;
    if (!button->CreateObjectWindow(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, view,
                                    NextControlId()))
        return;
    button->UpdateToolTip();
    platform::Window* window = button->GetWindow();
    if (window)
        window->SetWindowText(button->GetCaption());
    button->SetNavCaption();
    button->SetCheck(0);
    // The raw pointer is taken before the move, since button is null afterwards while the object
    // itself stays at the same address.
    CPageObject* made = button.get();
    m_buttons.push_back(std::move(button));
    if (window)
        window->SetWindowPos(HWND_TOP, rect.left, rect.top, 0, 0, SWP_NOSIZE);
    made->ShowObject(SW_SHOW);
    // The selection and the modified flag come last, when the button is already in m_buttons and
    // shown.
    m_pParent->HandOverSelection(made);
    made->UpdateDataChunk(1);
    m_pParent->SetModifiedFlag(1);
}

void CPage::ComposeSlideShow()
{
    RunSlideShowDialog(GetViewWindow());
}

// Returns 1 when no checked chunk fails its checksum and 0 otherwise. It covers images, buttons
// and editors; an object without a chunk counts as passed.
int CPage::CheckChunks()
{
    int result = 1;
    // Sets the shared result and doesn't stop, so all objects are checked and each failing image
    // or button can be reported.
    auto check = [&](CPageObject& object, BOOL show) {
        if (CDataChunk* chunk = object.GetDataChunk(); chunk && !chunk->CheckCrc(show, TRUE))
            result = 0;
    };
    for (auto& image : m_images)
        check(*image, TRUE);
    for (auto& button : m_buttons)
        check(*button, TRUE);
    // Editors pass FALSE for show, unlike the images and buttons, but a failure still turns the
    // result to 0.
    for (auto& editor : m_editors)
        check(*editor, FALSE);
    return result;
}

// Looks at the first image alone. If that image has no hotspots nothing is shown, even when a
// later image has some.
void CPage::ShowHotspotHexDump()
{
    if (m_images.empty())
        return;
    if (const CHotspotArray* hotspots = m_images.front()->GetHotspots()) {
        // The dump shows the flat form written now from the objects in memory. The vector must
        // outlive the call, as the dialog is given a pointer into it.
        const std::vector<uint8_t> image = hotspots->WriteFlat();
        ShowHexDumpDialog("INT[]", image.data(), image.size());
    }
}

namespace {

// A number put into a translatable text at its "%u"; the text is never used as a format, so a
// translation with other "%" sequences cannot misread the arguments.
std::string NumberedText(const std::string& text, size_t number)
{
    std::string result = text;
    // Replaces the first "%u" and leaves the rest untouched: "%u - Selected" with 1 becomes "1 -
    // Selected". A text without it is returned unchanged.
    const size_t at = result.find("%u");
    if (at != std::string::npos)
        result.replace(at, 2, std::to_string(number));
    return result;
}

} // namespace

// Titles each editor window with its position in m_editors, counted from 0. The numbers hold until
// the list changes, so a removal has to call this again.
void CPage::UpdateEditorNumbers(platform::Window* active)
{
    for (size_t i = 0; i < m_editors.size(); ++i) {
        platform::Window* window = m_editors[i]->GetWindow();
        if (!window)
            continue;
        // The test for null comes first, so passing nullptr marks no editor as selected.
        if (active && window == active)
            window->SetWindowText(NumberedText(MLGetString(3002, "%u - Selected"), i));
        else
            window->SetWindowText(std::to_string(i));
    }
}

void CPage::RemoveEditor(UINT id)
{
    for (auto it = m_editors.begin(); it != m_editors.end(); ++it) {
        platform::Window* window = (*it)->GetWindow();
        if (window && window->GetDlgCtrlID() == id) {
            // Erasing destroys the editor and its place in the list, so the iterator can't be used
            // again and the method returns from inside the loop.
            m_editors.erase(it);
            // The editors behind the removed one moved down by one and need new titles. Passing
            // nullptr also takes away any "Selected" mark.
            UpdateEditorNumbers(nullptr);
            return;
        }
    }
}

std::string CPage::GetFirstEditorText() const
{
    return m_editors.empty() ? std::string() : m_editors.front()->GetText();
}

// Loads into each editor the file named in its chunk, and skips editors without a chunk or a name.
// The folder is joined as it stands, so it must end in a separator: "lessons/" and "import.rtf"
// give "lessons/import.rtf".
void CPage::OpenEditorFiles(const std::string& folder)
{
    constexpr int kImportFileKey = 15007;
    for (auto& editor : m_editors) {
        const CDataChunk* chunk = editor->GetDataChunk();
        const std::string name = chunk ? chunk->GetString(kImportFileKey) : std::string();
        if (!name.empty())
            editor->InsertFile(folder + name, 0, 0, 1);
    }
}

// Stops at the first text box even if its hosted object is null; later text boxes are not tried.
// The page keeps ownership of what is returned.
CHostedObject* CPage::GetFirstTextBoxEditor()
{
    for (auto& host : m_hosts) {
        if (host && host->m_nType == PAGE_OBJECT_TEXT_BOX)
            return host->GetHostedObject();
    }
    return nullptr;
}
