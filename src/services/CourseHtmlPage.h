// The logic of the course's "HTML" page (345): the meta tags of the generated pages, the
// window a course jump opens the course in, and where the user functions come from. The owner
// fills the meta-tag rows before the page shows and reads the members after OK; tags are kept
// as typed (escaping them is the HTML writer's job).
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CPageCourseHtmlModel {
public:
    static constexpr UINT IDD = 345;
    static constexpr UINT kFromUrl = 2361;
    static constexpr UINT kFromFile = 2362;
    static constexpr UINT kLocation = 2360;
    static constexpr UINT kBrowse = 2236;
    static constexpr UINT kMetaGroup = 1141;
    static constexpr UINT kList = 2204;
    static constexpr UINT kAdd = 2202;
    static constexpr UINT kDelete = 2203;
    static constexpr UINT kName = 2205;
    static constexpr UINT kTypeName = 2207;
    static constexpr UINT kTypeHttpEquiv = 2208;
    static constexpr UINT kContent = 2206;
    static constexpr UINT kCommonWindow = 2252;
    static constexpr UINT kUniqueWindow = 921;
    // The cells of a meta-tag row are joined by this character.
    static constexpr char kCellSeparator = '\x7f';
    // Text ids of the list's columns, the browse filter and the missing-file message.
    static constexpr UINT IDS_COLUMNS = 284050;
    static constexpr UINT IDS_FILTER = 3143;
    static constexpr UINT IDS_NO_FILE = 3144;
    static constexpr const char* kColumns = "Type|Name|Value";
    static constexpr const char* kFilter =
        "Web Files (*.htm,*.html,*.asp,*.cgi)|*.htm;*.html;*.asp;*.cgi|All Files (*.*)|*.*||";
    static constexpr const char* kNoFileText = "User Functions file does not exist.";

    // A stored row as its cells, and cells as a stored row.
    static std::vector<std::string> SplitRow(const std::string& row);
    static std::string JoinRow(const std::vector<std::string>& cells);
    // The cells "Add" makes of the type, name and content. A "|" in the name or content stays
    // inside its cell.
    static std::vector<std::string> NewRowCells(int type, const std::string& name, const std::string& content);
    // Whether "Add" may be pressed.
    static bool CanAdd(const std::string& name, const std::string& content) { return !name.empty() && !content.empty(); }
    // Whether "Browse" is enabled for the user-functions source (0 file, 1 URL, -1 none).
    static bool BrowseEnabled(int source) { return source != 1; }
    // TRUE when the page may be left: only a file source with a location must name a file
    // that exists.
    static BOOL CheckUserFunctions(int source, const std::string& location);
    // The check on the members; a refusal says 3144 "User Functions file does not exist.".
    BOOL CheckBeforeLeaving() const;
    // "Browse": an open dialog for an existing web file; TRUE with the location set when one
    // was chosen.
    static BOOL BrowseUserFunctions(std::string& location);

    std::vector<std::string> m_metaTags;
    std::string m_strName;
    int m_nType = 0;           // 0 "Name", 1 "HTTP-Equiv"
    std::string m_strContent;
    int m_nCourseJump = 0;     // 0 a common window, 1 a unique window
    std::string m_strLocation;
    int m_nSource = -1;        // 0 from file, 1 from URL, -1 neither
};
