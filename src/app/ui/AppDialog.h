// The base of every dialog of the program. A dialog is a wx dialog built from a template of our
// own (its CreateControls, in dialog units, with the control ids of the system), filled and read
// back through DoDataExchange, and given what every dialog of the program has: tool tips from
// the profile, a help-id table, F1 and right-clicks opening the help file at the control's
// context id (DialogSupport.h holds the rules). Derived dialogs override CreateControls,
// DoDataExchange, OnInitDialog, OnOK and OnCancel, calling the base's first.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "app/DialogSupport.h"
#include "platform/GdiTypes.h"
#include "platform/WinTypes.h"

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

// Control ids of the system run up to 65535, wx window ids only to 32766: a higher id is
// kept with the window and the window gets a free id of its own. These find and read ids as the
// system numbers them.
int WxControlId(int controlId);
void KeepControlId(wxWindow* window, int controlId);
int ControlIdOf(const wxWindow* window);
wxWindow* FindControl(const wxWindow* parent, int controlId);

// Texts of the program are Windows-1252 bytes; wx takes Unicode.
wxString WxText(const std::string& bytes);
std::string BytesOf(const wxString& text);

// Puts a text into an edit, combo box or static control outside an exchange, as the exchange
// does: a text longer than the edit's limit shows whole, for its length check to refuse.
void SetControlText(wxWindow* control, const std::string& text);

// One run of a dialog's data exchange: towards the controls, or back from them with checks.
class CDataExchange {
public:
    CDataExchange(wxWindow* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    // The control with the id; a missing control fails the exchange. Each field's exchange
    // starts here.
    wxWindow* PrepareCtrl(int id);
    // Ends a failed check: the exchange reports FALSE.
    void Fail()
    {
        m_bFailed = true;
        m_bFieldFailed = true;
    }
    bool Failed() const { return m_bFailed; }
    // Whether the field last exchanged failed: its range check has nothing more to tell.
    bool FieldFailed() const { return m_bFieldFailed; }

    BOOL m_bSaveAndValidate;
    wxWindow* m_pDlgWnd;

private:
    bool m_bFailed = false;
    bool m_bFieldFailed = false;
};

// Text of an edit, combo box or static control.
void DDX_Text(CDataExchange& dx, int id, std::string& value);
// Text of an edit whose every letter must be kept (a password, a user name): one with a letter
// that the program's texts cannot hold says so, keeps the focus and fails, where "?" would stand
// for it and make two passwords or two learners one.
void DDX_ExactText(CDataExchange& dx, int id, std::string& value);
// The same for a control read outside an exchange; FALSE after the message.
BOOL ReadEveryLetter(wxWindow* control, std::string& value);
// Text of an edit that holds a name of the disk: shown by its letters, whether the disk holds
// it in UTF-8 or not, and read back as the name's own bytes, not as the program's texts are.
void DDX_DiskName(CDataExchange& dx, int id, std::string& value);
// A number in an edit; a text that is no number says "Please enter an integer." and fails.
void DDX_Text(CDataExchange& dx, int id, int& value);
void DDX_Text(CDataExchange& dx, int id, UINT& value);
// A real number in an edit; a text that is no number says "Please enter a number." and fails.
void DDX_Text(CDataExchange& dx, int id, double& value);
void DDX_Check(CDataExchange& dx, int id, int& value);
// The index of the checked radio button in the group that starts at firstId; -1 for none.
void DDX_Radio(CDataExchange& dx, int firstId, int& value);
void DDX_CBIndex(CDataExchange& dx, int id, int& index);
void DDX_CBString(CDataExchange& dx, int id, std::string& value);
// Back from the control a longer text fails with the limit's message (CheckFieldLength); towards
// it nothing is limited, so that a longer text, typed, pasted or put there, shows whole.
void DDV_MaxChars(CDataExchange& dx, const std::string& value, int maxChars, int id);
// A range check says nothing after its field was no number: the value is the one the field had
// before, maybe one refused already, and one fault is told once.
void DDV_MinMaxInt(CDataExchange& dx, int value, int minValue, int maxValue);
void DDV_MinMaxDouble(CDataExchange& dx, double value, double minValue, double maxValue);

// Building a template: positions and sizes in dialog units of the dialog's font.
class DialogTemplateBuilder {
public:
    explicit DialogTemplateBuilder(wxWindow* dialog) : m_dialog(dialog) {}
    wxPoint Units(int x, int y) const;
    wxSize UnitsSize(int width, int height) const;

    wxButton* Button(int id, const std::string& text, int x, int y, int width, int height, long style = 0);
    wxStaticText* Text(int id, const std::string& text, int x, int y, int width, int height, long style = 0);
    wxTextCtrl* Edit(int id, int x, int y, int width, int height, long style = 0);
    wxCheckBox* Check(int id, const std::string& text, int x, int y, int width, int height);
    wxRadioButton* Radio(int id, const std::string& text, int x, int y, int width, int height, bool firstOfGroup);
    wxStaticBox* Group(int id, const std::string& text, int x, int y, int width, int height);

private:
    wxWindow* m_dialog;
};

class CAppDialog : public wxDialog {
public:
    CAppDialog(UINT templateId, wxWindow* parent);
    ~CAppDialog() override;

    // Makes the window (from the template), runs OnInitDialog and shows it modally; the result
    // given to EndDialog, or -1 when the window could not be made.
    virtual int DoModal();
    // Makes the window and runs OnInitDialog without showing it; FALSE when it could not.
    BOOL CreateDialogWindow();
    void EndDialog(int result);
    // The result EndDialog was given, 0 while the dialog runs.
    int GetResult() const { return m_nResult; }
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    UINT GetTemplateId() const { return m_nTemplateId; }
    // Before the window is made: tool-tip keys and help ids follow the new number.
    void SetTemplateId(UINT templateId) { m_nTemplateId = templateId; }
    wxWindow* GetDlgItem(int id) const;
    void SetDlgItemText(int id, const std::string& text);
    std::string GetDlgItemText(int id) const;

    // The tool-tip text of a control (OK and the other standard buttons share theirs); FALSE
    // when it has none.
    BOOL OnToolTipNeedText(int controlId, std::string& text) const;
    // F1 on a control: the help file at its context id. Always TRUE.
    BOOL OnHelpInfo(int controlId);
    // A right-click on a control; one on the dialog itself starts no help, nor one while the
    // help file is missing: a right-click is no request for help, and a box saying the file is
    // missing would only stand in the learner's way.
    virtual void OnContextMenuAt(wxWindow* clicked);
    DWORD GetHelpContext(DWORD key) const { return m_helpIds.GetHelpContext(key); }
    const HelpIdTable& GetHelpIdTable() const { return m_helpIds; }
    BOOL ToolTipsOn() const { return m_bToolTips; }

protected:
    // The template: caption, size and controls. The base sets the dialog's font.
    virtual void CreateControls() {}
    virtual void DoDataExchange(CDataExchange& dx) {}
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // A developer aid on Shift+right-click; nothing in this program.
    virtual void OnShiftRightClick(int closeNow) {}

    // Template helpers.
    DialogTemplateBuilder Template() { return DialogTemplateBuilder(this); }
    void SetTemplateSize(int widthUnits, int heightUnits);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    UINT m_nTemplateId;
    wxWindow* m_pParent;
    BOOL m_bToolTips;
    // The window's style, set before the window is made (a template without caption clears it).
    long m_nDialogStyle = wxDEFAULT_DIALOG_STYLE;
    HelpIdTable m_helpIds;

private:
    void CreateToolTips();
    void BuildHelpIdTable();
    void OnCharHook(wxKeyEvent& event);

    bool m_bWindowMade = false;
    bool m_bEnded = false;
    int m_nResult = 0;
};

// Whether a child window is of the system's static class (texts, pictures, lines), which gets
// no tool in a dialog.
bool IsStaticControl(const wxWindow* window);

// The font of a logical font description, in pixels.
wxFont WxFontFromLogFont(const LOGFONT& font);
