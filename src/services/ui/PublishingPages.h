// The windows of the publishing and course configuration pages: the content-server search
// wizard, the "Content Servers" options page with its account dialog, the course wizard's two
// server pages, the four distribution destinations and the course's "HTML" page. Each binds its
// controls to its model (services/*.h), where the rules live. No command opens them: they are
// made by class name (CreatePublishingPage) and keep their values in their members.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ui/AppPropertySheet.h"
#include "services/CmsSearchPages.h"
#include "services/ContentServerAccounts.h"
#include "services/CourseHtmlPage.h"
#include "services/CourseWizCmsPages.h"
#include "services/DestinationPages.h"

class CAppListCtrl;
class ImagePreview;
class wxPropertyGrid;
class wxPropertyGridEvent;

// A page of the classes below by its class name ("CCmsSearchServer", ...); null for another name.
std::unique_ptr<CAppPropertyPage> CreatePublishingPage(const std::string& className);
// The class names CreatePublishingPage knows, search wizard and course wizard pages first.
const std::vector<std::string>& PublishingPageClasses();

// --- content-server search -------------------------------------------------------------------

class CCmsSearchServer : public CAppPropertyPage {
public:
    CCmsSearchServer() : CAppPropertyPage(CCmsSearchServerModel::IDD) {}
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    CCmsSearchServerModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CCmsSearchSimple : public CAppPropertyPage {
public:
    CCmsSearchSimple() : CAppPropertyPage(CCmsSearchSimpleModel::IDD) {}
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    CCmsSearchSimpleModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CCmsSearchMetadata : public CAppPropertyPage {
public:
    CCmsSearchMetadata() : CAppPropertyPage(CCmsSearchMetadataModel::IDD) {}
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // The tree's item-expanding notification for a root: its fields are made the first time.
    void OnItemExpanding(size_t root);
    wxPropertyGrid* GetTree() const { return m_pTree; }
    CCmsSearchMetadataModel m_model;

protected:
    void CreateControls() override;

private:
    void OnPropertyChanged(wxPropertyGridEvent& event);
    wxPropertyGrid* m_pTree = nullptr;
};

class CCmsSearchResults : public CAppPropertyPage {
public:
    CCmsSearchResults() : CAppPropertyPage(CCmsSearchResultsModel::IDD) {}
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    // A click in the list, as the list's notification runs it.
    void OnListClick();
    CCmsSearchResultsModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CCmsSearchInsert : public CAppPropertyPage {
public:
    CCmsSearchInsert() : CAppPropertyPage(CCmsSearchInsertModel::IDD) {}
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    CCmsSearchInsertModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// --- content servers and accounts ------------------------------------------------------------

class CAccountInfoDlg : public CAppDialog {
public:
    explicit CAccountInfoDlg(wxWindow* parent = nullptr) : CAppDialog(CAccountInfoModel::IDD, parent) {}
    CAccountInfoModel m_fields;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageAppOptionsContent : public CAppPropertyPage {
public:
    CPageAppOptionsContent() : CAppPropertyPage(CPageAppOptionsContentModel::IDD) {}
    BOOL OnInitDialog() override;
    void UpdateButtons();
    void OnAdd();
    void OnEdit();
    // A click in the list, as the list's notification runs it.
    void OnListClick();
    CPageAppOptionsContentModel m_model;

protected:
    void CreateControls() override;

private:
    // The list shows the model's rows again, with the model's selection.
    void ShowRows();
    int RunAccountDialog(CAccountInfoModel& fields);
};

// --- course wizard ---------------------------------------------------------------------------

// The wizard picture in the place of the static control, made once per page object.
class WizardPicture {
public:
    WizardPicture();
    ~WizardPicture();
    void Create(wxWindow* page);
    bool HasPicture() const;

private:
    std::unique_ptr<ImagePreview> m_pImage;
};

class CPageCourseWizCmsSelect : public CAppPropertyPage {
public:
    CPageCourseWizCmsSelect() : CAppPropertyPage(CPageCourseWizCmsSelectModel::IDD) {}
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override { return 0; }
    CPageCourseWizCmsSelectModel m_model;
    WizardPicture m_picture;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageCourseWizCmsResults : public CAppPropertyPage {
public:
    CPageCourseWizCmsResults() : CAppPropertyPage(CPageCourseWizCmsResultsModel::IDD) {}
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override { return 0; }
    void OnListClick();
    void OnBrowse();
    void OnCheckout();
    CPageCourseWizCmsResultsModel m_model;
    WizardPicture m_picture;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void ShowControls();
};

// --- distribution destinations ---------------------------------------------------------------

class CPageDestWeb : public CAppPropertyPage {
public:
    CPageDestWeb() : CAppPropertyPage(341) {}
    void OnBrowse();
    DestFolderValues m_values;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageDestExe : public CAppPropertyPage {
public:
    CPageDestExe() : CAppPropertyPage(246) {}
    void OnBrowse();
    DestFolderValues m_values;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageDestEmail : public CAppPropertyPage {
public:
    CPageDestEmail() : CAppPropertyPage(326) {}
    BOOL OnInitDialog() override;
    DestEmailValues m_values;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageDestFtp : public CAppPropertyPage {
public:
    CPageDestFtp() : CAppPropertyPage(248) {}
    DestFtpValues m_values;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// --- course HTML -----------------------------------------------------------------------------

class CPageCourseHtml : public CAppPropertyPage {
public:
    CPageCourseHtml() : CAppPropertyPage(CPageCourseHtmlModel::IDD) {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnKillActive() override;
    void OnAdd();
    void OnDelete();
    void OnBrowse();
    void OnEditChanged();
    void OnSourceClicked();
    CAppListCtrl* GetList() const;
    CPageCourseHtmlModel m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};
