// The logic of the course wizard's two content-server pages: "Course Wizard - Search Content
// Server" (2239: a server and the name of the course to look for) and "Course Wizard - Search
// Results" (2240: one found course, where to keep it and how to load it). The pages talk to no
// server; the lists hold fixed sample data.
#pragma once

#include <string>
#include <vector>

#include "app/WizardSheet.h"

// The wizard picture both pages show on their left, in the place of the static control.
constexpr UINT kWizardPicturePlace = 2334;
constexpr const char* kWizardPicture = "DISTWIZ7";

// A course title made into a plain file name with the course extension: anything but letters,
// digits, blank, "-", "_" and "." becomes "_", leading dots go, at most 100 characters, "course"
// when nothing is left. A title can never name a folder.
std::string CourseFileNameFromTitle(const std::string& title);

class CPageCourseWizCmsSelectModel : public CWizardStep {
public:
    static constexpr UINT IDD = 2239;
    static constexpr UINT kCourseName = 2405;
    static constexpr UINT kServerCombo = 2404;
    // Back returns to this page of the course wizard.
    static constexpr int kBackPage = 1;

    static const std::vector<std::string>& SampleServers();

    // The sample servers go into the list; the first is chosen.
    void OnInitDialog();
    BOOL OnSetActive() override;
    // The course-name edit changed to the text.
    void OnCourseNameChanged(const std::string& text);
    LRESULT OnWizardBack() override;

    std::string m_strCourseName;
    std::string m_strServerName;
    std::vector<std::string> m_servers;

private:
    DWORD Buttons(const std::string& name) const;
};

class CPageCourseWizCmsResultsModel : public CWizardStep {
public:
    static constexpr UINT IDD = 2240;
    static constexpr UINT kList = 2406;
    static constexpr UINT kPath = 559;
    static constexpr UINT kBrowse = 2236;
    static constexpr UINT kCheckout = 2420;
    static constexpr UINT kStructureOnly = 2423;
    static constexpr const char* kFilter = "Corvanta Files (*.aqc)|*.aqc|All Files (*.*)|*.*||";

    struct Row {
        std::string title, developer, version, modified;
    };
    // The sample rows in the list's order (ascending by title).
    static const std::vector<Row>& SampleRows();
    static const std::vector<std::pair<std::string, int>>& Columns();

    // Which controls the control update leaves enabled, and what it did to the check.
    struct Controls {
        bool browse = false, path = false, checkout = false, structureOnly = false;
    };

    BOOL OnSetActive() override;
    // Enables the controls by the selection and the checkout check, posts the buttons.
    void UpdateControls();
    Controls GetControls() const { return m_controls; }
    // A click in the list, with the row the list has selected after it (-1 none).
    void OnListClick(int selectedRow);
    // "Checkout course" was clicked to the state.
    void OnCheckout(int checked);
    // "Browse": a save dialog on the current path; TRUE when a file was chosen.
    BOOL OnBrowse();

    int m_nSelected = -1;
    std::string m_strPath;
    int m_nCheckout = 0;
    int m_nStructureOnly = 0;

private:
    Controls m_controls;
};
