#include "platform/ui/MessageDialogSink.h"

#include <future>

#include <wx/app.h>
#include <wx/richmsgdlg.h>
#include <wx/thread.h>

#include "platform/ui/WxText.h"

namespace platform {
namespace {

long IconStyle(UINT style)
{
    switch (style & MB_ICONMASK) {
    case 0:
        // No icon bit at all: the generic dialog asks the art provider for an icon whenever any
        // icon bit is set, and wxICON_NONE counts as one (an assertion, then no dialog).
        return 0;
    case MB_ICONHAND:
        return wxICON_ERROR;
    case MB_ICONQUESTION:
        return wxICON_QUESTION;
    case MB_ICONASTERISK:
        return wxICON_INFORMATION;
    default:
        return wxICON_WARNING;
    }
}

MessageBoxAnswer ShowOnThisThread(const MessageBoxRequest& request)
{
    const DialogLayout layout = LayoutForStyle(request.style);
    wxRichMessageDialog dialog(nullptr, WxFromCourseText(request.text), WxFromCourseText(request.caption), layout.style);
    if (layout.yesLabel)
        dialog.SetYesNoCancelLabels(WxFromCourseText(layout.yesLabel), WxFromCourseText(layout.noLabel),
                                    WxFromCourseText(layout.cancelLabel));
    else if (layout.okLabel)
        dialog.SetOKCancelLabels(WxFromCourseText(layout.okLabel), WxFromCourseText(layout.cancelLabel));
    if (!request.checkboxText.empty())
        dialog.ShowCheckBox(WxFromCourseText(request.checkboxText));
    const int id = dialog.ShowModal();
    return {ResultForDialog(request.style, id), dialog.IsCheckBoxChecked()};
}

} // namespace

DialogLayout LayoutForStyle(UINT style)
{
    DialogLayout layout;
    long buttons = wxOK;
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        buttons = wxOK | wxCANCEL;
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = wxYES_NO | wxCANCEL;
        layout.yesLabel = "&Abort";
        layout.noLabel = "&Retry";
        layout.cancelLabel = "&Ignore";
        break;
    case MB_YESNOCANCEL:
        buttons = wxYES_NO | wxCANCEL;
        break;
    case MB_YESNO:
        buttons = wxYES_NO;
        break;
    case MB_RETRYCANCEL:
        buttons = wxOK | wxCANCEL;
        layout.okLabel = "&Retry";
        layout.cancelLabel = "Cancel";
        break;
    default:
        break;
    }
    long defaults = 0;
    if (style & (MB_DEFBUTTON2 | MB_DEFBUTTON3)) {
        // The second button of a Yes-No box is No; of an OK-Cancel box, Cancel.
        defaults = (buttons & wxYES_NO) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;
    }
    layout.style = buttons | defaults | IconStyle(style) | wxCENTRE;
    return layout;
}

int ResultForDialog(UINT style, int wxId)
{
    const UINT buttons = style & MB_TYPEMASK;
    switch (wxId) {
    case wxID_OK:
        return buttons == MB_RETRYCANCEL ? IDRETRY : IDOK;
    case wxID_CANCEL:
        if (buttons == MB_ABORTRETRYIGNORE)
            return IDIGNORE;
        // Closing a box without a Cancel button answers with its only button, as Windows does.
        if (buttons == MB_OK)
            return IDOK;
        if (buttons == MB_YESNO)
            return IDNO;
        return IDCANCEL;
    case wxID_YES:
        return buttons == MB_ABORTRETRYIGNORE ? IDABORT : IDYES;
    case wxID_NO:
        return buttons == MB_ABORTRETRYIGNORE ? IDRETRY : IDNO;
    default:
        return 0;
    }
}

MessageBoxAnswer MessageDialogSink::Show(const MessageBoxRequest& request)
{
    if (!wxTheApp)
        return {0, false};
    if (wxIsMainThread())
        return ShowOnThisThread(request);
    // Dialogs belong to the user-interface thread; a worker waits for the user's answer there.
    auto answer = std::make_shared<std::promise<MessageBoxAnswer>>();
    std::future<MessageBoxAnswer> result = answer->get_future();
    wxTheApp->CallAfter([answer, request] { answer->set_value(ShowOnThisThread(request)); });
    return result.get();
}

void InstallMessageDialogSink()
{
    static MessageDialogSink sink;
    SetMessageSink(&sink);
}

} // namespace platform
