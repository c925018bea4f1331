/*
 * Runs the image layer's modal dialogs for callers that know them only as installed callbacks.
 * Each runner builds its dialog under the application's top window, fills the public input
 * members, runs it and turns the result code into the callback's answer. InstallImageDialogs
 * registers the runners, so it must run before a command needs one.
 */
#include "objects/image/ui/ImageDialogs.h"

#include <wx/app.h>

#include "app/KestrinView.h"
#include "objects/image/Image.h"
#include "objects/image/ui/HotspotDlg.h"
#include "objects/image/ui/ImageWindowDlg.h"
#include "objects/image/ui/MarkerDlg.h"
#include "objects/image/ui/PageZOrderImageDlg.h"

namespace {

wxWindow* DialogParent()
{
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

std::optional<std::vector<CMarker>> RunMarkerDialog(CImage& image)
{
    CMarkerDlg dialog(DialogParent());
    // The dialog keeps only a pointer to this copy, so the copy has to live until DoModal returns.
    const std::vector<CMarker> markers = image.CopyMarkers();
    dialog.m_strFileName = image.GetFileName();
    dialog.m_pMarkers = &markers;
    dialog.m_pContainer = image.m_pContainer;
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.GetMarkers();
}

BOOL RunHotspotDialog(CImage& image, CHotspotArray& result)
{
    CHotspotDlg dialog(DialogParent());
    dialog.m_strFileName = image.GetFileName();
    dialog.m_pSource = &image.GetHotspotArray();
    dialog.m_pView = image.m_pView;
    dialog.m_pContainer = image.m_pContainer;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // Written only after OK: a cancelled dialog leaves the caller's array as it was.
    result.Copy(dialog.GetHotspots());
    return TRUE;
}

int RunZOrderDialog(CPage& page)
{
    CPageZOrderImage dialog(DialogParent());
    dialog.m_pPage = &page;
    return dialog.DoModal();
}

} // namespace

int ShowImageWindowDialog(const std::string& fileName, int duration, CPmtFile* container, CKestrinView& view)
{
    wxWindow* parent = DialogParent();
    CImageWindowDlg dialog(parent);
    dialog.m_strImagePath = fileName;
    dialog.m_pContainer = container;
    dialog.m_nTimeLimit = duration;
    dialog.m_pCentreWnd = parent;
    return dialog.DoModal() == -1 ? FALSE : TRUE;
}

void InstallImageDialogs()
{
    ImageDialogs dialogs;
    dialogs.markers = RunMarkerDialog;
    dialogs.hotspots = RunHotspotDialog;
    SetImageDialogs(std::move(dialogs));
    // The swap returns the services installed so far, so the other entries survive when these two
    // are added.
    ViewServices services = SetViewServices({});
    services.imageWindow = ShowImageWindowDialog;
    services.imageZOrder = RunZOrderDialog;
    SetViewServices(std::move(services));
}
