// The slide show dialogs: "Compose Slide Show" (303) with the slide window at its frame, "Group
// Properties" (304), "Choose Slide" (305), the jump "Test Dialog" (156), the slide removal
// dialog (306) and the display-time dialog (162). Their decisions are SlideShowComposer's and
// its small models'; these are the windows.
#pragma once

#include <memory>

#include "app/ui/AppDialog.h"
#include "objects/media/SlideShowComposer.h"

class wxListBox;
class wxTreeCtrl;

namespace platform {
class WindowHostPanel;
}

class CSlideShowDlg : public CAppDialog {
public:
    explicit CSlideShowDlg(wxWindow* parent);
    ~CSlideShowDlg() override;

    SlideShowComposer& Composer() { return *m_pComposer; }
    // The lists, selections and enabled buttons from the composer.
    void SyncControls();
    void RefreshEnables();

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    std::unique_ptr<SlideShowComposer> m_pComposer;
    wxListBox* m_pGroups = nullptr;
    wxListBox* m_pSlides = nullptr;
    platform::WindowHostPanel* m_pPanel = nullptr;
    wxRect m_frameRect;
};

class CSlideGroupDlg : public CAppDialog {
public:
    CSlideGroupDlg(wxWindow* parent, SlideGroupModel& model);

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void RefreshEnables();
    SlideGroupModel& m_model;
};

class CChooseSlideDlg : public CAppDialog {
public:
    CChooseSlideDlg(wxWindow* parent, ChooseSlideModel& model);

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    ChooseSlideModel& m_model;
    wxTreeCtrl* m_pTree = nullptr;
};

class CSlideJumpTestDlg : public CAppDialog {
public:
    CSlideJumpTestDlg(wxWindow* parent, CSlideTracker* tracker);

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    SlideJumpTestModel m_model;
    wxListBox* m_pList = nullptr;
};

class CRemoveSlidesDlg : public CAppDialog {
public:
    CRemoveSlidesDlg(wxWindow* parent, CSlideTracker& tracker);

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    void Fill();
    CSlideTracker& m_tracker;
    wxListBox* m_pList = nullptr;
};

// The display-time dialog (162); nothing opens it.
class CSlideTimeDlg : public CAppDialog {
public:
    explicit CSlideTimeDlg(wxWindow* parent);
    uint32_t m_dwDisplayTime = 0;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// Makes the page's slide show command, the slide window's removal dialog and its jump test run
// these dialogs.
void InstallSlideShowDialogs();
