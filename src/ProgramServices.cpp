/*
 * Fills the hooks of the lower layers with concrete dialogs, platform services, object kinds and
 * action players, so that those layers can call them later. InstallProgramServices is the single
 * entry point, and the helpers in the unnamed namespace supply the hooks that need adapting code.
 * Those helpers install lambdas that capture nothing and work only from their arguments, so they
 * stay valid after the installing call returns. Both callers, the application's OnInit and the
 * tour test's session, run it before InitInstance creates the frame.
 */
#include "ProgramServices.h"

#include <string>

#include <wx/app.h>

#include "app/HtmlPreview.h"
#include "app/KestrinApp.h"
#include "app/KestrinView.h"
#include "app/ui/DeveloperDialogsWx.h"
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
#include "objects/image/Palette.h"
#include "objects/image/TextPictures.h"
#include "objects/image/ThumbnailPictures.h"
#include "objects/image/ui/EffectDialogs.h"
#include "objects/image/ui/ImageDialogs.h"
#include "objects/media/MediaObjects.h"
#include "objects/media/ui/MediaUi.h"
#include "objects/text/BarEditor.h"
#include "objects/text/PopupText.h"
#include "objects/text/Ter.h"
#include "objects/text/TextObjects.h"
#include "objects/text/TextToHtmlDlg.h"
#include "objects/text/ui/TextUi.h"
#include "platform/ui/WxClipboard.h"
#include "platform/ui/WxDisplay.h"
#include "platform/ui/WxModalDialogs.h"
#include "platform/ui/WxModalInput.h"
#include "platform/ui/WxPrinter.h"
#include "platform/ui/WxTextClipboard.h"
#include "questions/ui/QuestionsUi.h"
#include "scoring/ScoringServices.h"
#include "scoring/ui/NetworkDialogs.h"
#include "scoring/ui/ScoringDialogs.h"
#include "services/MenuResources.h"
#include "services/NetworkServices.h"
#include "services/ui/IndexDlg.h"
#include "services/ui/ServiceDialogs.h"
#include "storage/MessageBox.h"
#include "storage/ui/DiagnosticDialogs.h"

namespace {

// The players of the actions: the rich-text layer's pop-ups over the media layer's players.
MediaActionPlayerFactory g_mediaPlayers;
// Keeps a pointer to g_mediaPlayers, so it must stay below it: objects of one source file are
// constructed top to bottom and destroyed in reverse, which keeps the media factory alive as long
// as this one.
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
            // The dialog has no parent when no wx application exists.
            CTextToHtmlDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
            dialog.m_strFolder = textFolder;
            dialog.DoModal();
            // The conversion's outcome goes back to the exporter, which asked for it through this
            // callback.
            return dialog.GetResult();
        };
        const CourseHtmlResult result = ExportCourseHtml(view.m_pPmtFile, view.GetDocumentPath(), folder, options);
        // Without a current book, *current keeps what the caller put there, while *main is
        // assigned in either case. Both are filled in whatever the status, so the caller has to
        // look at the returned status first.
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
    // Installing an empty set hands back a set to extend. Two entries are filled in and it is
    // installed again, so its other entries are kept; a fresh ViewServices here would drop them.
    ViewServices services = SetViewServices({});
    services.saveClipboardBitmap = [](const std::string& path) { return SaveClipboardDibToFile(path, 0, 0, 0, 0, TRUE); };
    // The rectangle goes on as its four edges, not as a width and height: one from (10, 20) to
    // (110, 70) is passed as 10, 20, 110, 70.
    services.captureScreenToJpeg = [](const std::string& name, const RECT& rect) {
        return CaptureScreenToJpeg(name, rect.left, rect.top, rect.right, rect.bottom);
    };
    SetViewServices(std::move(services));
}

} // namespace

void InstallProgramServices()
{
    InstallShellDialogs(theApp());
    // Comes before InstallViewPictureServices, which extends the view's services rather than
    // starting a new set.
    InstallViewDialogs();
    platform::InstallWxDisplayMetrics();
    platform::InstallWxClipboard();
    platform::InstallWxTextClipboard();
    platform::InstallWxFileDialogs();
    platform::InstallWxPrinter();
    platform::InstallWxModalInputWaiter();
    platform::InstallWxModalDialogCount();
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
    // Only stored here, not called; the application object holds it for later use.
    theApp().m_startEditorKit = TerStaticInit;
    // The factory is handed over by address, which works because it has static storage and
    // outlives this call.
    SetActionPlayerFactory(&g_actionPlayers);
}
