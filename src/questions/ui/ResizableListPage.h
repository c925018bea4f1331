// The list question's property page: a list of answers and four buttons, stretched with the page
// whenever it is resized, and "O&K" opening the "List Question" design dialog. The list question
// is the kind the object host refuses, and nothing makes this page.
#pragma once

#include <wx/panel.h>

#include <functional>

#include "app/StretchLayout.h"
#include "storage/DataChunk.h"

class CAppListCtrl;
class CPageObjectWindow;
class wxButton;

class CResizableListPage : public wxPanel {
public:
    enum ControlId : int {
        IDC_DELETE = 112,
        IDC_EDIT = 114,
        IDC_INSERT = 110,
        IDC_OK = 824,
        IDC_LIST = 857,
    };
    static constexpr int32_t kTransparentSetting = 302;
    static constexpr int32_t kBorderSetting = 13001;

    CResizableListPage(wxWindow* parent, CPageObjectWindow* host);

    // Stretches the children to the rectangle's size once the layout is recorded (records it
    // otherwise), then moves the page there.
    virtual void ResizeTo(const wxRect& rect, bool repaint = true);
    void RecordLayout() { m_layout.RecordLayout(); }
    // With a flag other than 1, the host takes the object's transparency and border settings.
    void ApplyChunkSettings(int flag);
    // "O&K": the "List Question" dialog, modal; its answer is not used.
    void OnOK();

    const CStretchLayout& Layout() const { return m_layout; }

    CPageObjectWindow* m_pHost;
    int m_nListData = 0;
    CDataChunk m_chunk;
    // Opens the design dialog with the list data; tests replace it.
    std::function<void(int listData)> m_openListQuestion;

    wxButton* m_pDelete = nullptr;
    wxButton* m_pEdit = nullptr;
    wxButton* m_pInsert = nullptr;
    wxButton* m_pOk = nullptr;
    CAppListCtrl* m_pList = nullptr;

private:
    std::vector<ChildRecord> CaptureChildren() const;
    void PlaceChildren(const std::vector<ChildPlacement>& placements);

    CStretchLayout m_layout;
};
