// What a page of a wizard-mode property sheet sees of its sheet, and the sheet's own rules for
// Back and Next, without a window: the sheet of the program (app/ui/AppPropertySheet.h) and
// CWizardSheetModel below follow the same rules, so a page's logic can be driven without a display.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/WinTypes.h"

// The wizard buttons a page asks for.
constexpr DWORD PSWIZB_BACK = 0x1;
constexpr DWORD PSWIZB_NEXT = 0x2;
constexpr DWORD PSWIZB_FINISH = 0x4;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x8;

// The commands of the wizard buttons and the result of a sheet ended with Finish.
constexpr UINT ID_WIZBACK = 0x3023;
constexpr UINT ID_WIZNEXT = 0x3024;
constexpr UINT ID_WIZFINISH = 0x3025;

class CWizardSheetHost {
public:
    virtual ~CWizardSheetHost() = default;
    virtual int GetActiveIndex() const = 0;
    virtual int GetPageCount() const = 0;
    // FALSE when there is no such page or the current page refused to be left.
    virtual BOOL SetActivePage(int index) = 0;
    // The sheet's set-wizard-buttons message is posted: the buttons change once the current
    // message is done.
    virtual void PostWizardButtons(DWORD flags) = 0;
};

// Where Back (step -1) or Next (step +1) goes once the page answered: -1 from the page keeps
// the page; a page that made another page active itself stays there; otherwise one step.
// -1 when the sheet moves nowhere.
int WizardMoveTarget(int before, int afterCall, LRESULT result, int step, int pageCount);

// The logic of one wizard page: what the sheet asks of it.
class CWizardStep {
public:
    virtual ~CWizardStep() = default;
    virtual BOOL OnSetActive() { return TRUE; }
    virtual BOOL OnKillActive() { return TRUE; }
    // 0 lets the sheet take its own step, -1 keeps the page.
    virtual LRESULT OnWizardNext() { return 0; }
    virtual LRESULT OnWizardBack() { return 0; }

    CWizardSheetHost* m_pSheet = nullptr;
};

// A wizard sheet without a window: the steps are the caller's; posted buttons wait for Pump.
class CWizardSheetModel : public CWizardSheetHost {
public:
    void AddStep(CWizardStep* step);
    // Activates the first step.
    void Start();

    int GetActiveIndex() const override { return m_nActive; }
    int GetPageCount() const override { return static_cast<int>(m_steps.size()); }
    BOOL SetActivePage(int index) override;
    void PostWizardButtons(DWORD flags) override { m_posted.push_back(flags); }

    // The Back and Next buttons, as a click of each would run them (whether or not enabled).
    void Back();
    void Next();
    // Delivers the posted button messages.
    void Pump();
    DWORD GetButtons() const { return m_dwButtons; }

private:
    void Move(int step);

    std::vector<CWizardStep*> m_steps;
    std::vector<DWORD> m_posted;
    int m_nActive = -1;
    DWORD m_dwButtons = 0;
};
