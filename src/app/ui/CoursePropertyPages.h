// The property pages of a page ("Name", "Advanced") and of the course ("Authoring Information",
// "Media"). The owner fills their public values, shows them on a CAppPropertySheet and reads the
// values back after OK. What they decide lives in app/PropertyPageRules.h.
#pragma once

#include <functional>
#include <string>

#include "app/PropertyPageRules.h"
#include "app/ui/AppPropertySheet.h"
#include "storage/Guid.h"

class CKestrinView;
class CNavObjBase;
class CPmtFile;
class CSelectMasterPageDlg;

// "Name" (346): a page's name, chapter and switches.
class CPageName : public CAppPropertyPage, public CPageNameValues {
public:
    static constexpr UINT kTemplateId = 346;
    enum ControlId : int {
        IDC_PAGE_NAME = 895,
        IDC_CHAPTER_NAME = 897,
        IDC_CHAPTER = 1018,
        IDC_HIDDEN = 1020,
        IDC_AUTO_GENERATE = 1024,
        IDC_MAKE_FIRST = 1027,
        IDC_FINAL_PAGE = 2364,
    };

    CPageName() : CAppPropertyPage(kTemplateId, std::string("Name")) {}

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnAutoGenerate();
    void OnChapter();
    void OnMakeFirst();

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// "Advanced" (347): the page's master page and html file name.
class CPageAdvanced : public CAppPropertyPage {
public:
    static constexpr UINT kTemplateId = 347;
    static constexpr int kMaxHtmlFileName = 255;
    enum ControlId : int {
        IDC_HTML_FILE_NAME = 2208,
        IDC_PAGE_NAME = 2209,
        IDC_BOOK_NAME = 2210,
        IDC_USE_MASTER = 2256,
        IDC_BROWSE = 2258,
        IDC_CLEAR = 2259,
        IDC_USE_GLOBALLY = 2260,
    };

    CPageAdvanced() : CAppPropertyPage(kTemplateId, std::string("Advanced")) {}

    CKestrinView* m_pView = nullptr;
    CNavObjBase* m_pMasterBook = nullptr;
    int m_nMasterBookId = -1;
    CGuid m_masterGuid{TRUE};
    int m_bUseMasterPage = 0;
    // Empty means the default name.
    std::string m_strHtmlFileName;
    std::string m_strMasterBookName;
    std::string m_strMasterPageName;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnBrowse();
    void OnUseMasterPage();
    // The Select Master Page dialog "&Browse" opens; IDOK or IDCANCEL. Tests replace it.
    std::function<int(CSelectMasterPageDlg& select)> m_runSelect;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void ShowMasterNames();
};

// "Authoring Information" (413): eight texts about the course.
class CPageAuthorInfo : public CAppPropertyPage {
public:
    static constexpr UINT kTemplateId = 413;
    enum ControlId : int {
        IDC_TITLE = 2294,
        IDC_SUBJECT = 2295,
        IDC_AUTHOR = 2296,
        IDC_MANAGER = 2297,
        IDC_COMPANY = 2298,
        IDC_CATEGORY = 2299,
        IDC_COMMENTS = 2300,
        IDC_COURSE_ID = 2301,
    };

    CPageAuthorInfo() : CAppPropertyPage(kTemplateId, std::string("Authoring Information")) {}

    std::string m_strAuthor;
    std::string m_strTitle;
    std::string m_strSubject;
    std::string m_strManager;
    std::string m_strCompany;
    std::string m_strComments;
    std::string m_strCategory;
    std::string m_strCourseId;

    BOOL OnSetActive() override;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// "Media" (398): the course's background audio, a wave file kept in the course.
class CPageCourseMedia : public CAppPropertyPage {
public:
    static constexpr UINT kTemplateId = 398;
    static constexpr int kMaxFileName = 255;
    enum ControlId : int { IDC_LOOP = 882, IDC_BROWSE = 2236, IDC_FILE_NAME = 2254 };

    CPageCourseMedia() : CAppPropertyPage(kTemplateId, std::string("Media")) {}

    // The open course container, set by the owner.
    CPmtFile* m_pContainer = nullptr;
    std::string m_strBackgroundAudio;
    int m_bLoop = 0;

    BOOL OnKillActive() override;
    void OnBrowse();
    // The media chooser for wave sounds, starting at the path; IDOK with the chosen file. Tests
    // replace it.
    std::function<int(std::string& path)> m_runChooser;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};
