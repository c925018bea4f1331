// The corvanta executable: `corvanta [COURSE.aqc]` plays a course; `corvanta --version` prints
// the version. With CORVANTA_MESSAGES=stderr in the environment the program's messages go to
// standard error and are answered with their default button instead of showing dialogs, so
// scripts can run it unattended.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/app.h>

#include "app/HtmlPreview.h"
#include "app/KestrinApp.h"
#include "app/KestrinView.h"
#include "app/ui/ConfirmDlg.h"
#include "app/ui/DeveloperDialogsWx.h"
#include "app/ui/MainFrameWindow.h"
#include "app/ui/ShellDialogsWx.h"
#include "app/ui/TemplateServices.h"
#include "app/ui/ViewDialogsWx.h"
#include "course/NavObjArray.h"
#include "export/CourseHtmlExport.h"
#include "export/ui/PackageExportWindow.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/buttons/ui/SheetFunctBtn.h"
#include "objects/buttons/ui/WebWidgetPages.h"
#include "objects/image/DibHelpers.h"
#include "objects/image/EffectsAndBackgrounds.h"
#include "objects/image/ImageObjects.h"
#include "objects/image/ui/ImageDialogs.h"
#include "objects/image/Palette.h"
#include "objects/image/TextPictures.h"
#include "objects/image/ThumbnailPictures.h"
#include "objects/image/ui/EffectDialogs.h"
#include "objects/media/MediaObjects.h"
#include "questions/ui/QuestionsUi.h"
#include "objects/media/ui/MediaUi.h"
#include "objects/text/BarEditor.h"
#include "objects/text/PopupText.h"
#include "objects/text/Ter.h"
#include "objects/text/TextObjects.h"
#include "objects/text/TextToHtmlDlg.h"
#include "objects/text/ui/TextUi.h"
#include "platform/ui/MessageDialogSink.h"
#include "platform/ui/WxClipboard.h"
#include "platform/ui/WxModalInput.h"
#include "platform/ui/WxPrinter.h"
#include "platform/ui/WxTextClipboard.h"
#include "scoring/ScoringServices.h"
#include "scoring/ui/NetworkDialogs.h"
#include "scoring/ui/ScoringDialogs.h"
#include "services/MenuResources.h"
#include "services/NetworkServices.h"
#include "services/ui/IndexDlg.h"
#include "services/ui/ServiceDialogs.h"
#include "storage/AFileSection.h"
#include "storage/MessageBox.h"
#include "storage/ui/DiagnosticDialogs.h"

CORVANTA_DEFINE_AFILE_SECTION()

namespace {

bool g_bStartRefused = false;
// The players of the actions: the rich-text layer's pop-ups over the media layer's players.
MediaActionPlayerFactory g_mediaPlayers;
TextActionPlayerFactory g_actionPlayers(&g_mediaPlayers);

// The view's HTML preview writes the open course's pages through the HTML export.
void InstallHtmlPreview()
{
    SetHtmlPreviewWriter([](CKestrinView& view, const std::string& folder, std::string* current, std::string* main) {
        CourseHtmlOptions options;
        options.copySupportFiles = false;
        options.report = [](const std::string& message) { MLMessageBox(0, message, MB_ICONERROR); };
        // The pages' text boxes are converted in the "Converting Text to HTML..." dialog.
        options.convertTextFiles = [](const std::string& textFolder) {
            CTextToHtmlDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
            dialog.m_strFolder = textFolder;
            dialog.DoModal();
            return dialog.GetResult();
        };
        const CourseHtmlResult result = ExportCourseHtml(view.m_pPmtFile, view.GetDocumentPath(), folder, options);
        if (CNavObjBase* book = view.GetBookList()->m_pCurrentBook)
            *current = ExportPageName(*book, book->GetCurrentPage());
        *main = result.mainPage;
        return result.status;
    });
}

// What the view takes from the picture layer: the clipboard's picture as a BMP for a paste, and
// a capture of the screen as a JPEG.
void InstallViewPictureServices()
{
    ViewServices services = SetViewServices({});
    services.saveClipboardBitmap = [](const std::string& path) { return SaveClipboardDibToFile(path, 0, 0, 0, 0, TRUE); };
    services.captureScreenToJpeg = [](const std::string& name, const RECT& rect) {
        return CaptureScreenToJpeg(name, rect.left, rect.top, rect.right, rect.bottom);
    };
    SetViewServices(std::move(services));
}

bool MessagesToStandardError()
{
    const char* messages = std::getenv("CORVANTA_MESSAGES");
    return messages && std::strcmp(messages, "stderr") == 0;
}

class CorvantaApp : public wxApp {
public:
    bool OnInit() override
    {
        if (!MessagesToStandardError()) {
            platform::InstallMessageDialogSink();
            InstallConfirmDialogSink();
        }
        InstallShellDialogs(theApp());
        InstallViewDialogs();
        platform::InstallWxClipboard();
        platform::InstallWxTextClipboard();
        platform::InstallWxFileDialogs();
        platform::InstallWxPrinter();
        platform::InstallWxModalInputWaiter();
        RegisterImageObjects();
        RegisterButtonObjects();
        InstallWebWidgetUi();
        InstallImageDialogs();
        InstallScoring(MakeScoringDialogs());
        InstallQuestionsUi();
        InstallNetworkDialogs();
        InstallServiceDialogs();
        InstallNetworkServices();
        InstallTextPictureDecoders();
        InstallViewPictureServices();
        InstallHtmlPreview();
        InstallTextUi();
        InstallBarEditor();
        RegisterTextObjects();
        InstallMediaUi();
        RegisterEffectsAndBackgrounds();
        InstallEffectDialogs();
        InstallIndexDialog();
        InstallDiagnosticDialogs();
        InstallDeveloperDialogs();
        InstallMenuResources();
        InstallExportWindows();
        InstallFunctionButtonSheet();
        InstallTemplateImport();
        InstallThumbnailPictures();
        theApp().m_startEditorKit = TerStaticInit;
        SetActionPlayerFactory(&g_actionPlayers);
        Bind(wxEVT_IDLE, &CorvantaApp::OnIdleEvent, this);
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i].utf8_string());
        if (theApp().InitInstance(args, [] { return std::make_unique<MainFrameWindow>(); }))
            return true;
        // The frame goes while wx still runs.
        theApp().ExitInstance();
        g_bStartRefused = true;
        return false;
    }
    int OnExit() override
    {
        theApp().ExitInstance();
        return wxApp::OnExit();
    }
    int FilterEvent(wxEvent& event) override
    {
        return FilterAppEvent(theApp(), event) ? Event_Processed : Event_Skip;
    }

private:
    void OnIdleEvent(wxIdleEvent& event)
    {
        if (theApp().OnIdle(0))
            event.RequestMore();
        event.Skip();
    }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(CorvantaApp);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("corvanta %s\n", CORVANTA_VERSION_TEXT);
            return 0;
        }
    }
    const int result = wxEntry(argc, argv);
    return g_bStartRefused ? EXIT_FAILURE : result;
}
