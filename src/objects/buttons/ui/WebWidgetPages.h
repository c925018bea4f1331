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

private:
    // After a load or an import: this page and every page already shown show the chunk's new
    // values, so that what they store back on leaving or on OK is the new widget.
    void ShowNewChunk();
};

// A page of code over one part of the chunk: it stores its values into the chunk as it is left
// and on OK, and ShowChunk reads them back and shows them.
class CWebWidgetChunkPage : public CAppPropertyPage {
public:
    using CAppPropertyPage::CAppPropertyPage;
    virtual void ShowChunk() = 0;
    // The chunk was replaced: a part it does not hold is empty, not what the page showed.
    virtual void ShowNewChunk() = 0;
};

template <class Values>
class CWebWidgetCodePage : public CWebWidgetChunkPage {
public:
    using CWebWidgetChunkPage::CWebWidgetChunkPage;
    void ExchangeChunk(int direction)
    {
        if (m_pChunk)
            m_values.ExchangeChunk(*m_pChunk, direction);
    }
    BOOL OnKillActive() override
    {
        if (!UpdateData(TRUE))
            return FALSE;
        ExchangeChunk(1);
        return CAppPropertyPage::OnKillActive();
    }
    void OnOK() override
    {
        if (GetWindow())
            UpdateData(TRUE);
        ExchangeChunk(1);
    }

    void ShowChunk() override
    {
        ExchangeChunk(0);
        UpdateData(FALSE);
    }
    void ShowNewChunk() override
    {
        m_values = Values{};
        ShowChunk();
    }

    CDataChunk* m_pChunk = nullptr;
    Values m_values;
};

class CPageWebWidgetTop : public CWebWidgetCodePage<WebWidgetTopValues> {
public:
    static constexpr UINT kTemplateId = 350;
    static constexpr int IDC_TOP = 2171;
    CPageWebWidgetTop() : CWebWidgetCodePage(kTemplateId, std::string("Top")) {}
    BOOL OnInitDialog() override;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageWebWidgetHead : public CWebWidgetCodePage<WebWidgetHeadValues> {
public:
    static constexpr UINT kTemplateId = 349;
    static constexpr int IDC_HEAD = 2169;
    CPageWebWidgetHead() : CWebWidgetCodePage(kTemplateId, std::string("Head")) {}
    BOOL OnSetActive() override;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageWebWidgetLoad : public CWebWidgetCodePage<WebWidgetLoadValues> {
public:
    static constexpr UINT kTemplateId = 351;
    static constexpr int IDC_ONLOAD = 946;
    static constexpr int IDC_ONUNLOAD = 947;
    CPageWebWidgetLoad() : CWebWidgetCodePage(kTemplateId, std::string("Load")) {}
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageWebWidgetBody : public CWebWidgetCodePage<WebWidgetBodyValues> {
public:
    static constexpr UINT kTemplateId = 352;
    static constexpr int IDC_GENERATE_DIV = 2193;
    static constexpr int IDC_BODY = 948;
    CPageWebWidgetBody() : CWebWidgetCodePage(kTemplateId, std::string("Body")) {}
    BOOL OnSetActive() override;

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
