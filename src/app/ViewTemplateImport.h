// Course templates built into the open course through the view: every page block of a template
// becomes a new page of the view's current book, shown and loaded once it is built, with the
// media it names taken from the template's folder.
#pragma once

#include <string>

#include "course/templates/TemplateParser.h"

class CKestrinView;

class CViewTemplatePageSink : public CTemplatePageSink {
public:
    explicit CViewTemplatePageSink(CKestrinView& view) : m_view(view) {}
    bool AppendNewPage(std::string& pageFile) override;
    void PageBuilt(const std::string& templatePath) override;

private:
    CKestrinView& m_view;
};

// Builds the template into the view's current book. 1 on success; 0 with the message ("Error %d:
// line %d\n" and the error's text) on failure, after which the pages built so far stay.
int ImportTemplateIntoView(CKestrinView& view, const std::string& templatePath, std::string& message);
