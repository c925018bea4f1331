// "Document Information" (template 414), which shows the course's seven descriptive texts
// read-only for the action that displays them, and the "Alert" box (template 228).
#pragma once

#include <string>
#include <vector>

#include "app/ui/AppDialog.h"

class CViewDocumentInfo : public CAppDialog {
public:
    static constexpr int kTitle = 2294;
    static constexpr int kSubject = 2295;
    static constexpr int kAuthor = 2296;
    static constexpr int kManager = 2297;
    static constexpr int kCompany = 2298;
    static constexpr int kCategory = 2299;
    static constexpr int kComments = 2300;

    explicit CViewDocumentInfo(wxWindow* parent = nullptr);
    // The view's texts in its order: title, subject, author, manager, company, category,
    // comments (missing ones stay empty).
    void SetTexts(const std::vector<std::string>& texts);

    std::string m_strCategory;
    std::string m_strComments;
    std::string m_strCompany;
    std::string m_strManager;
    std::string m_strAuthor;
    std::string m_strSubject;
    std::string m_strTitle;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CAlertDlg : public CAppDialog {
public:
    explicit CAlertDlg(wxWindow* parent = nullptr);

protected:
    void CreateControls() override;
};
