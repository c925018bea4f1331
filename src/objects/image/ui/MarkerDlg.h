// CMarkerDlg, the "Marker Dialog" (187), with its text page (CPageMarkerText, 194) and shapes page
// (CPageMarkerGpx, 283): the image's picture in a preview on which the author places markers set
// up on the two pages. The decisions are MarkerDialogModel's; these are its windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ui/AppDialog.h"
#include "app/ui/AppPropertySheet.h"
#include "objects/image/MarkerDialogModel.h"
#include "objects/image/ui/ImagePreview.h"

class CPmtFile;
class wxNotebook;

class CPageMarkerText : public CAppPropertyPage {
public:
    CPageMarkerText();
    // The template record of every new marker (the model's).
    CMarker* m_pMarker = nullptr;
    MarkerDialogModel* m_pModel = nullptr;

    BOOL OnInitDialog() override;
    // "&Font"'s caption and the edit's font follow the record.
    void UpdateFontButton();
    void OnFont();
    void OnBackground();

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageMarkerGpx : public CAppPropertyPage {
public:
    CPageMarkerGpx();
    CMarker* m_pMarker = nullptr;
    int m_nShape = 0;
    // -1: no bitmap button chosen, which means no bitmap.
    int m_nBitmap = -1;

    BOOL OnInitDialog() override;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// A sheet of the same pages; nothing makes one.
class CSheetMarker : public CAppPropertySheet {
public:
    CSheetMarker(UINT captionId, wxWindow* parent, UINT firstPage = 0) : CAppPropertySheet(captionId, parent, firstPage) {}
    CSheetMarker(const std::string& caption, wxWindow* parent, UINT firstPage = 0)
        : CAppPropertySheet(caption, parent, firstPage)
    {
    }
};

class CMarkerDlg : public CAppDialog {
public:
    explicit CMarkerDlg(wxWindow* parent);
    ~CMarkerDlg() override;

    // Set by the caller.
    std::string m_strFileName;
    const std::vector<CMarker>* m_pMarkers = nullptr;
    CPmtFile* m_pContainer = nullptr;

    // The preview's markers after OK.
    const std::vector<CMarker>& GetMarkers() const { return m_result; }
    MarkerDialogModel* GetModel() const { return m_pModel.get(); }
    ImagePreview* GetPreview() const { return m_pPreview.get(); }
    CPageMarkerText& GetTextPage() { return m_textPage; }
    CPageMarkerGpx& GetShapesPage() { return m_shapesPage; }
    // "End Define": both pages store their controls, then a marker is placed.
    void OnEndDefine();

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::unique_ptr<ImagePreview> m_pPreview;
    std::unique_ptr<MarkerDialogModel> m_pModel;
    CPageMarkerText m_textPage;
    CPageMarkerGpx m_shapesPage;
    wxNotebook* m_pTabs = nullptr;
    std::vector<CMarker> m_result;
};
