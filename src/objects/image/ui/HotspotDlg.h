// CHotspotDlg, the "Hotspot Dialog" (186): the image's picture in a preview on which the author
// draws polygon or rectangle hotspots, their list, each one's trigger and its action. The
// decisions are HotspotDialogModel's; this is its window.
#pragma once

#include <memory>
#include <string>

#include "app/ui/AppDialog.h"
#include "objects/image/HotspotDialogModel.h"
#include "objects/image/ui/ImagePreview.h"

class CHotspotArray;
class CourseView;
class CPmtFile;
class wxListBox;

class CHotspotDlg : public CAppDialog {
public:
    explicit CHotspotDlg(wxWindow* parent);
    ~CHotspotDlg() override;

    // Set by the caller before the dialog runs.
    std::string m_strFileName;
    const CHotspotArray* m_pSource = nullptr;
    CourseView* m_pView = nullptr;
    CPmtFile* m_pContainer = nullptr;

    // The preview's hotspots: what the image takes on OK.
    CHotspotArray& GetHotspots() { return m_pPreview->Image().GetHotspotArray(); }
    HotspotDialogModel* GetModel() const { return m_pModel.get(); }
    ImagePreview* GetPreview() const { return m_pPreview.get(); }

    // The controls' answers to the model's state (list, selection, checks, enabling).
    void RefreshControls();

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    void OnPreviewCommand(UINT id);
    HotspotChecks ReadChecks() const;

    std::unique_ptr<ImagePreview> m_pPreview;
    std::unique_ptr<HotspotDialogModel> m_pModel;
    wxListBox* m_pList = nullptr;
};
