/*
 * Keeps check boxes and a hexadecimal text field in step with one 32-bit word, m_nWord. Each
 * handler first works out a new word from the side that was edited, then calls ShowBoxes to set
 * the boxes from it. The boxes are known by their index in m_boxes, so the order of creation in
 * the constructor must match the indexes used in the other methods.
 */
#include "storage/ui/FlagWordDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "platform/ui/WxText.h"
#include "storage/DiagnosticText.h"

namespace {

constexpr int kFirstBoxId = 726;
constexpr int kZeroBoxId = 789;
constexpr int kTextId = 792;
constexpr size_t kBitBoxes = 16;
constexpr size_t kSecondBoxes = 2; // bits 17 and 16 once more

} // namespace

CFlagWordDlg::CFlagWordDlg(wxWindow* parent, uint32_t word)
    : wxDialog(parent, wxID_ANY, L"Flags", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE), m_nWord(word)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxGridSizer(4, 2, 8);
    for (size_t i = 0; i < kBitBoxes + kSecondBoxes; ++i) {
        // Index 0 gives bit 31 and 15 gives bit 16; the second boxes follow, with 16 giving bit 17
        // and 17 giving bit 16.
        const int bit = i < kBitBoxes ? 31 - static_cast<int>(i) : 17 - static_cast<int>(i - kBitBoxes);
        auto* box = new wxCheckBox(this, kFirstBoxId + static_cast<int>(i), wxString::Format(L"Bit %d", bit));
        grid->Add(box);
        m_boxes.push_back(box);
    }
    auto* zero = new wxCheckBox(this, kZeroBoxId, L"None");
    grid->Add(zero);
    m_boxes.push_back(zero);
    sizer->Add(grid, 0, wxALL, 8);
    m_pText = new wxTextCtrl(this, kTextId, wxEmptyString);
    sizer->Add(m_pText, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    for (size_t i = 0; i < m_boxes.size(); ++i)
        m_boxes[i]->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent&) { OnBoxClicked(i); });
    m_pText->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTextChanged(); });
    ShowBoxes();
    // ChangeValue sends no wxEVT_TEXT, unlike SetValue, so writing the text does not call
    // OnTextChanged.
    m_pText->ChangeValue(platform::WxFromCourseText(FlagWordText(m_nWord)));
}

void CFlagWordDlg::ShowBoxes()
{
    const std::vector<bool> bits = FlagWordBits(m_nWord);
    for (size_t i = 0; i < kBitBoxes; ++i)
        m_boxes[i]->SetValue(bits[i]);
    // Element n of the bits stands for bit 31 - n, so 14 is bit 17 and 15 is bit 16.
    m_boxes[kBitBoxes]->SetValue(bits[14]);
    m_boxes[kBitBoxes + 1]->SetValue(bits[15]);
    m_boxes.back()->SetValue(m_nWord == 0);
}

void CFlagWordDlg::OnBoxClicked(size_t clicked)
{
    std::vector<bool> bits(kBitBoxes);
    for (size_t i = 0; i < kBitBoxes; ++i)
        bits[i] = m_boxes[i]->GetValue();
    // Bits 17 and 16 have two boxes: the one clicked decides.
    if (clicked == kBitBoxes || clicked == kBitBoxes + 1)
        bits[clicked - kBitBoxes + 14] = m_boxes[clicked]->GetValue();
    m_nWord = FlagWordFromBits(bits);
    // Brings the twin box of bit 17 or 16 and the zero box into line with the new word.
    ShowBoxes();
    m_pText->ChangeValue(platform::WxFromCourseText(FlagWordText(m_nWord)));
}

void CFlagWordDlg::OnTextChanged()
{
    uint32_t word = 0;
    // Text that does not parse leaves word and boxes as they were. After a good parse the text is
    // not rewritten, which would disturb the typing.
    if (!ParseFlagWordText(platform::CourseTextFromWx(m_pText->GetValue()), word))
        return;
    m_nWord = word;
    ShowBoxes();
}
