// The page the view shows: one page of one book, built from its internal page file in the
// course container. The page owns every object on it (images, the background, videos,
// function buttons and the host windows of the hosted objects), its settings record PAGEDATA
// and its own action. Objects are made through the creators their kinds register (PageObject.h,
// HostedObject.h); a chunk whose kind has no creator is kept and written back unchanged.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "course/Action.h"
#include "course/PageObject.h"
#include "course/PageObjectWindow.h"
#include "course/PageTransition.h"
#include "platform/WinTypes.h"
#include "storage/AppFile.h"
#include "storage/DataChunk.h"
#include "storage/Guid.h"

class CDataChunkArray;
class CFile;
class CHostedObject;
class CNavObjBase;
class CPageView;
class CPmtFile;
namespace platform {
class Canvas;
}

// 1 while the objects of a master page are being created; every object made meanwhile marks
// itself as the master page's.
extern int g_bLoadingMasterPage;

// The name patterns of exported question and page files.
extern std::string g_strQuestionFilePattern;  // "Q%u", or "q%u" with lower-case HTML names
extern std::string g_strPageFilePattern;      // "F%u", or "f%u"

// PAGEDATA keys.
enum PageDataKey : int {
    PAGEDATA_LEGACY_NUMBER = 7,
    PAGEDATA_BACKGROUND_FLAG = 201,
    PAGEDATA_BACKGROUND_COLOR = 202,
    PAGEDATA_CAPTION = 203,
    PAGEDATA_PAGE_ID = 206,
    PAGEDATA_GUID_1 = 207,
    PAGEDATA_GUID_2 = 208,
    PAGEDATA_GUID_3 = 209,
    PAGEDATA_GUID_4 = 210,
    PAGEDATA_RESERVED_ID = 211,
    PAGEDATA_RESERVED_GUID_1 = 212,
    PAGEDATA_RESERVED_GUID_2 = 213,
    PAGEDATA_RESERVED_GUID_3 = 214,
    PAGEDATA_RESERVED_GUID_4 = 215,
};

// The chunk variable that names an object's media file.
constexpr int CHUNK_KEY_MEDIA_NAME = 25;

// The most object chunks one load of a page (its own file and its master page's) makes objects
// of. Pages are designed with tens of objects; a file that holds thousands is damaged or
// hostile, and each object placed walks over the ones before it.
constexpr int kMaxPageObjects = 2000;
constexpr UINT kTooManyPageObjectsMessage = 168037;

// A bare text editor for the page: made straight on the view at (x, y) with the size, with its
// transparent flag set to value, shown when show is 1; none when it could not be made (after
// a message). The caller owns it.
namespace Editor {
std::unique_ptr<CPageObject> InsertEditor(CPage& page, int show, int x, int y, int width,
                                          int height, int value);
}

class CPage {
public:
    CPage(CPageView* view, CNavObjBase* book, const CGuid& pageGuid, const std::string& fileName,
          CPmtFile* container, int pageId);
    // The same without switching the export name patterns; nothing calls it.
    CPage(CPageView* view, CNavObjBase* book, const CGuid& pageGuid, const std::string& fileName,
          CPmtFile* container, int pageId, int);
    virtual ~CPage();
    CPage(const CPage&) = delete;
    CPage& operator=(const CPage&) = delete;

    void Init(CPageView* view, const std::string& fileName);
    void DeleteAllObjects();
    void ExchangePageData(int direction);
    void SetCaption(const std::string& caption) { m_strCaption = caption; }
    void InvalidateView();

    // Creating objects. interactive 0 makes an object at its default place for the load;
    // 1 is the author's insert, which asks for a file and a size.
    CPageObjectWindow* InsertObjectWindow(int type, int interactive);
    CPageObjectWindow* InsertMultipleChoiceQuestion(int interactive);
    CPageObjectWindow* InsertFillInTheBlankQuestion(int interactive);
    CPageObjectWindow* InsertWebBrowser(int interactive);
    CPageObjectWindow* InsertListQuestion(int interactive);
    CPageObjectWindow* InsertOrderedQuestion(int interactive);
    CPageObjectWindow* InsertTrueFalseQuestion(int interactive);
    CPageObjectWindow* InsertMultipleMultipleChoiceQuestion(int interactive);
    CPageObjectWindow* InsertScoreDisplay(int interactive);
    CPageObjectWindow* InsertMatchingQuestion(int interactive);
    CPageObjectWindow* InsertStreamingMedia(int interactive);
    CPageObjectWindow* InsertWebWidget(int interactive);
    CPageObjectWindow* InsertType11Object(int interactive);
    CPageObjectWindow* InsertTextBox(int interactive);
    CPageObjectWindow* InsertFlash(int interactive);
    CPageObjectWindow* InsertEssayQuestion(int interactive);
    CPageObjectWindow* InsertRadioButtonQuestion(int interactive);

    CPageObject* InsertImage(int interactive, const std::string& fileName, int addToList,
                             int dialogKind);
    CPageObject* InsertVideo(int interactive, const std::string& fileName, int addToList,
                             int dialogKind);
    CPageObject* InsertFunctionButton(int edit, int show);
    CPageObject* InsertBackgroundImage(int interactive, const std::string& fileName,
                                       const CDataChunk* sourceChunk);
    CPageObject* CreateBackgroundImageWindow(const std::string& fileName);
    CPageObject* SetGradientBackground(int interactive);
    int InsertAudioWindow(int interactive, const std::string& fileName, int addToList,
                          int dialogKind);
    // 1 when the file may be used (it is in the course file or was copied in), 2 when not.
    int CheckMediaSize(const std::string& fileName);

    // Loading. false when the page's file, or the master page's file the course holds, did not
    // read whole (the reader says why where it can tell): the page shows what could be read.
    bool LoadWithMaster();
    void Load(const std::string& fileName, int withTextBoxes);
    // false when the master page's file is there but does not read whole.
    bool ReadMasterPageChunks(CDataChunkArray& chunks);
    void CreateObjects(CDataChunkArray& chunks, int withTextBoxes);
    void CreateTextBoxes(CDataChunkArray* chunks);
    void CreateQuestionObjects(CDataChunkArray* chunks);
    CPageObject* CreateImageFromChunk(const CDataChunk& chunk, int check);
    CPageObject* CreateBackgroundFromChunk(const CDataChunk& chunk, int check);
    CPageObject* CreateGradientFromChunk(const CDataChunk& chunk, int check);
    CPageObject* CreateButtonFromChunk(const CDataChunk& chunk, int check);
    CPageObjectWindow* CreateQuestionFromChunk(const CDataChunk& chunk, int check);
    CPageObjectWindow* CreateTextBoxFromChunk(const CDataChunk& chunk, int check);
    CPageObjectWindow* CreateWebWidgetFromChunk(const CDataChunk& chunk, int check);
    int RunPageTransition();
    void MergeMasterPage();

    // Saving.
    void Save(int flag);
    void SaveAs(const std::string& fileName, int flag);
    // The author-mode writer beneath SaveAs's edition check.
    void WritePageFile(const std::string& fileName);
    // The page as course-template text; 1 when the page file could be read.
    int WriteTemplateText(CFile& file, int indent, int recurse);

    // The z-order bands and showing, as the load leaves them.
    void FixZOrder();
    void ShowObjects(int showCommand);
    void ShowTextBoxes();
    void AssignPaletteModes();
    void RealizePalettes();
    int DrawGradient();

    // The running page (PageRunTime.cpp).
    void OnQueryNewPalette();
    void OnPaletteChanged(platform::Window* window);
    // Fills the view with the page's own colour when it has one.
    void DrawBackground(platform::Canvas& canvas);
    // 1 when a background picture or gradient paints the background (the view erases nothing).
    int HasBackground() const;
    void OnSize(UINT type, int cx, int cy) {}
    void OnContextMenu(platform::Window* window, POINT point) {}
    // One tick of the page action on the view's page timer.
    void OnTimer();
    // Offers a key to the function buttons; 1 when one took it (the view then runs it).
    int HandleHotKey(UINT key, UINT modifiers);
    void ResetQuestions();
    void SelectAnswer(const std::string& questionId, const std::string& answerId);
    // The text boxes' spelling check: the first result 0 stops it; 0 without text boxes.
    int SpellCheckTextBoxes();
    void InsertIndexBookmarks(const std::string& words);
    // The plain text of every text box, one after the other.
    std::string GetPlainText() const;
    // Deletes the first object marked for deletion; 1 when one went.
    int DeleteSelectedObject();

    // Queries and commands (PageCommands.cpp).
    // The media names the page file (or the named file) uses, duplicates kept; none when the
    // file cannot be read.
    std::unique_ptr<std::vector<std::string>> GetMediaFiles(const std::string& fileName);
    void StoreLegacyNumber();
    void StoreCaptionInBook();
    void ConvertLegacyJumps();
    // Gives the page's questions new ids (a page pasted into the table of contents); with
    // relink 1 the answer links that named a renewed question follow it.
    void RenewQuestionIds(int argument, int relink);
    // Makes an object for a file dropped on the page at (x, y), by the file's extension; 1
    // when an object was made.
    int DropMediaFile(int x, int y, const std::string& fileName);
    // The objects the page shows now, its background and gradient among them.
    int CountObjects() const;
    // Lists the page's questions in its book's question list (the given chunks, or the page's
    // own file when none); the number of question chunks found.
    int CollectQuestionRecords(CDataChunkArray* chunks);
    // The view's "Background Color/Image" command.
    void EditBackground();
    // The view's "Audio" command: a button that plays a chosen sound.
    void InsertAudio();
    // The view's "Compose Slide Show" command.
    void ComposeSlideShow();
    // Checks the stored checksums of the images', buttons' and bare editors' chunks; 1 when
    // all match.
    int CheckChunks();
    // The first image's hotspots in the Hex Dump dialog.
    void ShowHotspotHexDump();

    // The bare editors (m_editors).
    // Names each editor by its index, the active one as selected.
    void UpdateEditorNumbers(platform::Window* active);
    void RemoveEditor(UINT id);
    std::string GetFirstEditorText() const;
    // Inserts into each editor the file its chunk names, under the folder prefix.
    void OpenEditorFiles(const std::string& folder);
    // The editor of the first text box, or none.
    CHostedObject* GetFirstTextBoxEditor();

    // Fields, in the record's order.
    CPageObject* m_pHotKeyButton = nullptr;
    CAppFile m_file;
    CPageView* m_pParent = nullptr;
    CPmtFile* m_pContainer = nullptr;
    CNavObjBase* m_pBook = nullptr;
    CAction m_action;
    int m_bLoaded = 0;
    std::string m_strFileName;
    std::string m_strCaption;
    int m_nPageId = -1;
    int m_nLegacyNumber = 0;
    CGuid m_pageGuid;
    int m_nReservedId = -1;
    CGuid m_reservedGuid{TRUE};
    int m_bMasterQuestionWarned = 0;
    int m_bBackgroundColor = 0;
    COLORREF m_crBackground = 0;
    CDataChunk m_pageData;
    std::unique_ptr<CPageObject> m_pBackground;
    std::unique_ptr<CPageObject> m_pOldBackground;
    std::unique_ptr<CPageObject> m_pGradient;
    std::vector<std::unique_ptr<CPageObjectWindow>> m_hosts;
    std::vector<std::unique_ptr<CPageObject>> m_images;
    std::vector<std::unique_ptr<CPageObject>> m_videos;
    std::vector<std::unique_ptr<CPageObject>> m_audioWindows;
    std::vector<std::unique_ptr<CPageObject>> m_buttons;
    // Bare editors: only files dropped on the page make them. The page owns them for its
    // life; the page file has no place for them, so they are never saved.
    std::vector<std::unique_ptr<CPageObject>> m_editors;
    // The transition that brings the page's background onto the view.
    std::unique_ptr<PageTransition> m_pTransition = MakePageTransition();

    // Chunks of the page's own file that made no object (a kind nobody registered, a name no
    // reader knows, an object that could not be made), in file order. The author-mode save
    // writes them back unchanged, each after the objects of its kind.
    std::vector<std::unique_ptr<CDataChunk>> m_keptChunks;

private:
    COLORREF GetCourseBackgroundColor() const;
    platform::Window* GetViewWindow() const;
    RECT GetBackgroundRect() const;
    void PaintBackgroundColour(platform::Canvas& view, const RECT& rect, COLORREF colour);
    std::unique_ptr<CPageObject> MakeObject(const char* chunkName);
    void PlaceBackground(CPageObject& background);
    CPageObjectWindow* ShowQuestion(CPageObjectWindow* host, const std::string& name);
    void CreateQuestionsFrom(CDataChunkArray& chunks);
    void CreateTextBoxesFrom(CDataChunkArray& chunks);
    void MarkChunkUsed(int index);
    // Counts one more object chunk of the load; false, after saying so once, when the load
    // has made as many as a page holds.
    bool TakeObjectChunk();
    BOOL WriteChunkTo(CDataChunk& chunk, CFile* memory);

    // While the page's own file is read: which of its chunks made an object.
    std::vector<char>* m_pChunkUse = nullptr;
    int m_nCurrentChunk = -1;
    int m_nObjectChunksTaken = 0;
    int m_bObjectLimitReported = 0;
};
