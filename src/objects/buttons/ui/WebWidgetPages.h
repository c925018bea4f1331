// The five pages of the "Web Widget Editor" sheet (Settings, Top, Head, Load, Body) over a
// WEBWIDGET chunk, and the sheet itself. The pages store into the chunk as they are left and on
// OK; CWebWidgetWnd::Edit hands them a copy, so Cancel undoes all of it.
#pragma once

#include "app/ui/AppPropertySheet.h"
#include "objects/buttons/WebWidgetEditing.h"

class CDataChunk;
namespace platform {
class Window;
}

class CPageWebWidgetSettings : public CAppPropertyPage {
public:
    static constexpr UINT kTemplateId = 348;
    enum ControlId : int {
        IDC_NAME = 2168,
        IDC_DESCRIPTION = 2169,
        IDC_DISABLE = 2288,
        IDC_LOAD = 180,
        IDC_SAVE = 179,
        IDC_DELETE = 112,
        IDC_IMPORT = 118,
    };

    CPageWebWidgetSettings() : CAppPropertyPage(kTemplateId, std::string("Settings")) {}
    // 1 stores the values into the chunk (after taking them from the page), otherwise reads
    // them back and shows them.
    void ExchangeChunk(int direction);

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    void OnLoadWidget();
    void OnSaveWidget();
    void OnDeleteWidget();
    void OnImportHtml();

    int m_bDelete = 0;
    CDataChunk* m_pChunk = nullptr;
    WebWidgetSettingsValues m_values;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageWebWidgetTop : public CAppPropertyPage {
public:
    static constexpr UINT kTemplateId = 350;
    static constexpr int IDC_TOP = 2171;
    CPageWebWidgetTop() : CAppPropertyPage(kTemplateId, std::string("Top")) {}
    void ExchangeChunk(int direction);
    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;

    CDataChunk* m_pChunk = nullptr;
    WebWidgetTopValues m_values;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageWebWidgetHead : public CAppPropertyPage {
public:
    static constexpr UINT kTemplateId = 349;
    static constexpr int IDC_HEAD = 2169;
    CPageWebWidgetHead() : CAppPropertyPage(kTemplateId, std::string("Head")) {}
    void ExchangeChunk(int direction);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;

    CDataChunk* m_pChunk = nullptr;
    WebWidgetHeadValues m_values;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageWebWidgetLoad : public CAppPropertyPage {
public:
    static constexpr UINT kTemplateId = 351;
    static constexpr int IDC_ONLOAD = 946;
    static constexpr int IDC_ONUNLOAD = 947;
    CPageWebWidgetLoad() : CAppPropertyPage(kTemplateId, std::string("Load")) {}
    void ExchangeChunk(int direction);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;

    CDataChunk* m_pChunk = nullptr;
    WebWidgetLoadValues m_values;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageWebWidgetBody : public CAppPropertyPage {
public:
    static constexpr UINT kTemplateId = 352;
    static constexpr int IDC_GENERATE_DIV = 2193;
    static constexpr int IDC_BODY = 948;
    CPageWebWidgetBody() : CAppPropertyPage(kTemplateId, std::string("Body")) {}
    void ExchangeChunk(int direction);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;

    CDataChunk* m_pChunk = nullptr;
    WebWidgetBodyValues m_values;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// The sheet with its five pages over one chunk.
class CWebWidgetSheet {
public:
    CWebWidgetSheet(CDataChunk& chunk, wxWindow* parent);
    CAppPropertySheet& Sheet() { return m_sheet; }
    int DoModal() { return m_sheet.DoModal(); }
    int DeleteRequested() const { return m_settings.m_bDelete; }

    CPageWebWidgetSettings m_settings;
    CPageWebWidgetTop m_top;
    CPageWebWidgetHead m_head;
    CPageWebWidgetLoad m_load;
    CPageWebWidgetBody m_body;

private:
    CAppPropertySheet m_sheet;
};

// Installs the sheet as the web widget's editor; the program calls it once at start-up.
void InstallWebWidgetUi();
