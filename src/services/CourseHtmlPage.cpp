/*
 * Converts meta-tag rows to cells and back, and decides whether the page may be left. The leaving
 * check hands the source and location members to a static check and shows a message only when that
 * one refuses. Browsing writes to the caller's string, not to the members.
 */
#include "services/CourseHtmlPage.h"

#include "platform/FileDialogs.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"

std::vector<std::string> CPageCourseHtmlModel::SplitRow(const std::string& row)
{
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        // Each separator ends a cell, so n separators give n + 1 cells: an empty row yields one
        // empty cell, and a trailing separator an empty last cell.
        const size_t end = row.find(kCellSeparator, start);
        cells.push_back(row.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return cells;
}

std::string CPageCourseHtmlModel::JoinRow(const std::vector<std::string>& cells)
{
    std::string row;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i)
            row += kCellSeparator;
        row += cells[i];
    }
    return row;
}

std::vector<std::string> CPageCourseHtmlModel::NewRowCells(int type, const std::string& name, const std::string& content)
{
    return {type == 1 ? "HTTP-EQUIV" : "Name", name, content};
}

BOOL CPageCourseHtmlModel::CheckUserFunctions(int source, const std::string& location)
{
    if (source != 0 || location.empty())
        return TRUE;
    return FileExists(location) ? TRUE : FALSE;
}

BOOL CPageCourseHtmlModel::CheckBeforeLeaving() const
{
    if (CheckUserFunctions(m_nSource, m_strLocation))
        return TRUE;
    MLMessageBox(IDS_NO_FILE, kNoFileText, MB_ICONSTOP);
    return FALSE;
}

BOOL CPageCourseHtmlModel::BrowseUserFunctions(std::string& location)
{
    platform::FileDialogRequest request;
    request.filter = MLGetString(IDS_FILTER, kFilter);
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK || answer.path.empty())
        return FALSE;
    // Reached only after OK with a path, so a cancelled dialog leaves the caller's text as it was.
    location = answer.path;
    return TRUE;
}
