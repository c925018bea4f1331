// The Index dialog (213): the learner types a word, picks one of its pages and goes there. The
// work is IndexDialogLogic's; this window only carries its controls.
#pragma once

#include <memory>
#include <string>

#include "app/ui/AppDialog.h"
#include "services/IndexDialog.h"

class wxListBox;
class wxListCtrl;
class CNavObjBase;
class CPmtFile;

class CIndexDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 213;
    // The topics list's images: 0 a page, 1 a keyword.
    static constexpr UINT kTopicsBitmap = 218;
    enum ControlId : int {
        IDC_KEYWORD = 945,
        IDC_LIST_TOPICS = 605,
        IDC_READ_INDEX = 586,
        IDC_ADD_PAGES = 574,
        IDC_KEYWORD_LABEL = 34080,
        IDC_KEYWORDS = 627,
        IDC_EXCLUDE = 1044,
        IDC_TOPICS_LABEL = 34081,
        IDC_TOPICS = 633,
        IDC_EXPORT_HTML = 2188,
        IDC_DISPLAY = 616,
    };

    explicit CIndexDlg(wxWindow* parent);
    ~CIndexDlg() override;

    IndexDialogLogic& Logic() { return *m_logic; }
    wxListBox* GetKeywordList() const;
    wxListCtrl* GetTopicsList() const;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    class KeywordList;
    class TopicsList;
    std::unique_ptr<KeywordList> m_keywords;
    std::unique_ptr<TopicsList> m_topics;
    std::unique_ptr<IndexDialogLogic> m_logic;
};

// The view's Find: the dialog over the book's index; IDOK with the chosen page (from 1).
int RunIndexDialog(const std::string& indexFile, CPmtFile* container, const std::string& exportPath,
                   CNavObjBase& book, int& pageNumber, std::string& word);
// Gives the view its Find dialog and its Build Index.
void InstallIndexDialog();
