/*
 * Plugs wxWidgets dialogs into the hooks through which the text code asks for a pop-up, a line of
 * text or a colour. Each hook builds its dialog on the stack, runs it modally and hands back the
 * outcome.
 */
#include "objects/text/ui/TextUi.h"

#include <wx/app.h>
#include <wx/textdlg.h>

#include "objects/text/PopupText.h"
#include "objects/text/Ter.h"
#include "objects/text/ui/PopupTextDlg.h"
#include "objects/text/ui/TextToHtmlWindow.h"
#include "platform/ui/WxText.h"
#include "storage/ui/WindowFunctionsWx.h"

void InstallTextUi()
{
    SetPopupTextDialogRunner([](const PopupTextRequest& request, platform::Window*) {
        CPopupTextDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        // Handed over as a pointer, so the document must live until DoModal returns.
        dialog.SetTextBuffer(request.document);
        dialog.m_cy = request.cy;
        dialog.m_cx = request.cx;
        dialog.m_bCentered = request.centered;
        dialog.m_y = request.y;
        dialog.m_x = request.x;
        dialog.m_pCenterWnd = request.centerWindow;
        // Any result from zero up counts as shown, whichever button closed it.
        return dialog.DoModal() >= 0 ? TRUE : FALSE;
    });
    SetTerPrompt([](const std::string& caption, const std::string& label, std::string& value) {
        wxTextEntryDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr,
                                 platform::WxFromCourseText(label),
                                 platform::WxFromCourseText(caption),
                                 platform::WxFromCourseText(value));
        // Cancelling leaves the caller's value untouched.
        if (dialog.ShowModal() != wxID_OK)
            return false;
        value = platform::CourseTextFromWx(dialog.GetValue());
        return true;
    });
    SetTerColorChooser([](COLORREF& color) { return ChooseColorWithCustom(&color, TRUE) != FALSE; });
    InstallTextToHtmlWindow();
}
