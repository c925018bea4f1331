#pragma once
// The one set-up of every export, whoever starts it (the package dialog, the HTML preview,
// coursetool's export, cv, rewrite, html and scorm): the file maps emptied, the switch between
// HTML and plain paragraphs set, and the hidden editor through which every formatted text of
// the model is converted installed. An export set up any other way would write its texts empty.

#include <memory>

class CExportEditor;

class CExportSetup {
public:
    // textAsHtml 1: text boxes and texts of actions go out as HTML; 0: as plain paragraphs.
    explicit CExportSetup(int textAsHtml = 1);
    // The editor goes with the set-up; the editor and switch before it are back.
    ~CExportSetup();
    CExportSetup(const CExportSetup&) = delete;
    CExportSetup& operator=(const CExportSetup&) = delete;

private:
    std::unique_ptr<CExportEditor> m_editor;
    CExportEditor* m_pPreviousEditor;
    int m_nPreviousTextAsHtml;
};
