// The effect settings sheet: "Timing" (389), "Direction" (390) and "Test" (392) over one set of
// entrance and exit settings. No command of this edition opens it; RunEffectSheet edits an
// effect with it for the authoring side. A view over the models of EffectSheetModel.h.
#pragma once

#include <memory>

#include "app/ui/AppPropertySheet.h"
#include "objects/image/EffectSheetModel.h"

namespace platform {
class WindowHostPanel;
}

class CSheetEffects;

class CPageEffectTiming : public CAppPropertyPage {
public:
    explicit CPageEffectTiming(CSheetEffects* sheet = nullptr);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    EffectTimingPage m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageEffectDirection : public CAppPropertyPage {
public:
    explicit CPageEffectDirection(CSheetEffects* sheet = nullptr);
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    EffectDirectionPage m_model;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};

class CPageEffectTest : public CAppPropertyPage {
public:
    explicit CPageEffectTest(CSheetEffects* sheet = nullptr);
    ~CPageEffectTest() override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    EffectTestPage m_model;
    platform::WindowHostPanel* GetPreviewPanel() const { return m_pPreview; }

protected:
    void CreateControls() override;

private:
    platform::WindowHostPanel* m_pPreview = nullptr;
};

class CSheetEffects : public CAppPropertySheet {
public:
    CSheetEffects(UINT captionId, wxWindow* parent, UINT firstPage = 0);
    CSheetEffects(const std::string& caption, wxWindow* parent, UINT firstPage = 0);
    ~CSheetEffects() override;

    // The settings the pages share; "not yet filled" until a page wrote them.
    EffectSettings m_settings;
    CPageEffectTiming m_timing;
    CPageEffectDirection m_direction;
    CPageEffectTest m_test;

private:
    void AddPages();
};

// Edits the effect's settings with the sheet; on OK they are copied back. IDOK or IDCANCEL.
int RunEffectSheet(CObjectEffect& effect, wxWindow* parent);
