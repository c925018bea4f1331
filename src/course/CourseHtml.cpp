// The course model's writers of exported pages: an action's link and player script, a
// hotspot's click handler and the course's meta tags, each written line by line.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "course/Action.h"
#include "course/CourseSettings.h"
#include "course/HotspotArray.h"
#include "course/PointArray.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/TextConversions.h"
#include "storage/TextLine.h"

namespace {

// Hotspots are named for export after the image and their index.
std::string HotspotName(const std::string& prefix, int index)
{
    // Prefix pic and index 0 give picH0. The click handlers and the actions both take their names
    // from here, so they agree.
    return FormatText("%sH%u", prefix.c_str(), static_cast<unsigned>(index));
}

} // namespace

// Writes one line or none. Start 0 with duration and reset time both -1 calls act1() directly, the
// same start with a duration of 5 calls act1Init(), and a negative start writes nothing.
void CAction::WriteHtmlLink(CFile* file, const std::string& functionName) const
{
    CTextLine line;
    // An action that runs at once is called directly; one with a start time is armed first.
    if (m_nStartTime == 0 && m_nDuration == -1 && m_nResetTime == -1)
        line.SetText(FormatText("              Javascript:%s();", functionName.c_str()));
    else if (m_nStartTime >= 0)
        line.SetText(FormatText("              Javascript:%sInit();", functionName.c_str()));
    else
        return;
    line.WriteLine(file);
}

// The script is tied to the player by its FOR attribute and copies each new state into the page's
// iPlayState. Its body stands inside an HTML comment, which keeps browsers without script support
// from showing it as text.
void CAction::WriteHtmlPlayStateScript(CFile* file, const std::string& playerName) const
{
    CTextLine line;
    line.SetText(FormatText("<SCRIPT LANGUAGE='JavaScript' FOR='%s' EVENT='PlayStateChange(OldState, "
                            "NewState)'>",
                            playerName.c_str()))
        .WriteLine(file);
    line.SetText("<!--").WriteLine(file);
    line.SetText("if(is_ie) { iPlayState = NewState; }; // 0=Stopped, 1=Paused, 2=Playing, "
                 "3=Waiting...")
        .WriteLine(file);
    line.SetText("// -->").WriteLine(file);
    line.SetText("</SCRIPT>").WriteLine(file);
}

void CPointArray::WriteHtmlClickHandler(CFile* file, const std::string& name, int value) const
{
    // The flags are tried in the order left, middle, right and the first one set wins; with none
    // of them the button stays 0, the same as left. The numbers match the button values of browser
    // mouse events.
    int button = 0;
    if (m_dwFlags & HOTSPOT_LEFT_BUTTON)
        button = 0;
    else if (m_dwFlags & HOTSPOT_MIDDLE_BUTTON)
        button = 1;
    else if (m_dwFlags & HOTSPOT_RIGHT_BUTTON)
        button = 2;
    const char* event = (m_dwFlags & HOTSPOT_DOUBLE_CLICK) ? "'dblclick'" : "'click'";
    const char* shift = (m_dwFlags & HOTSPOT_SHIFT) ? "true" : "false";
    const char* ctrl = (m_dwFlags & HOTSPOT_CTRL) ? "true" : "false";

    CTextLine line;
    line.SetText("").WriteLine(file);
    line.SetText(FormatText("function %s_Click(e) {", name.c_str())).WriteLine(file);
    line.SetText(FormatText("\tbResult = HotspotClick(e, %d, %s, %s, %s);", button, event, shift,
                            ctrl))
        .WriteLine(file);
    // The written handler leaves here when HotspotClick turns the event down, so the action runs
    // only for the right button, event and keys.
    line.SetText("\tif (bResult == false) return false;").WriteLine(file);
    line.SetText("").WriteLine(file);
    line.SetText(FormatText("\t%s();", name.c_str())).WriteLine(file);
    line.SetText("};").WriteLine(file);
    line.SetText("").WriteLine(file);
    // The action is written under the bare name, the one the handler above calls after a matching
    // click.
    m_action.WriteHtmlFunction(file, name, value, std::string());
}

void CPointArray::WriteHtmlAction(CFile* file, const std::string& name,
                                  const std::string& text) const
{
    m_action.WriteHtmlCall(file, name, text);
}

void CCourseSettings::WriteHtmlMetaTags(CFile* file) const
{
    CTextLine line;
    for (const std::string& tag : m_astrMetaTags) {
        // Three fields separated by character 127; a tag with fewer is skipped.
        std::vector<std::string> fields;
        size_t start = 0;
        // Stops after three fields, so anything behind a third separator is dropped: a, b, c, d
        // gives a, b and c. Two separators in a row make an empty field, which still counts as
        // one.
        while (fields.size() < 3) {
            size_t end = tag.find(kMetaTagSeparator, start);
            fields.push_back(tag.substr(start, end == std::string::npos ? std::string::npos
                                                                        : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        if (fields.size() < 3)
            continue;
        // Brackets go, as they always have; the values are HTML attribute values (a backslash
        // before a quote escapes nothing there), and the first field is an attribute's name.
        for (std::string& field : fields)
            std::replace_if(field.begin(), field.end(), [](char c) { return c == '<' || c == '>'; }, '_');
        // A space in the name would start a second attribute, so x onload becomes x_onload. The
        // cast is needed because isalnum is undefined for negative char values.
        for (char& c : fields[0])
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != ':' && c != '.')
                c = '_';
        // Escaping follows the replacement of brackets, so a bracket ends up as an underscore and
        // not as an entity; quotes and ampersands do become entities.
        fields[1] = EscapeHtmlText(fields[1]);
        fields[2] = EscapeHtmlText(fields[2]);
        line.SetText(FormatText("<meta %s=\"%s\" content=\"%s\">", fields[0].c_str(),
                                fields[1].c_str(), fields[2].c_str()))
            .WriteLine(file);
    }
}

void CHotspotArray::WriteHtmlActions(CFile* file, const std::string& prefix,
                                     const std::string& text) const
{
    // An empty slot is skipped but keeps its index, so the names of the hotspots after it do not
    // move up.
    for (int i = 0; i < GetSize(); ++i)
        if (m_data[static_cast<size_t>(i)])
            m_data[static_cast<size_t>(i)]->WriteHtmlAction(file, HotspotName(prefix, i), text);
}

void CHotspotArray::WriteHtmlClickHandlers(CFile* file, const std::string& prefix,
                                           int value) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_data[static_cast<size_t>(i)])
            m_data[static_cast<size_t>(i)]->WriteHtmlClickHandler(file, HotspotName(prefix, i),
                                                                  value);
}
