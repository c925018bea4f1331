// A developer dialog that edits a 32-bit flag word bit by bit: boxes for bits 31 down to 16
// (bits 17 and 16 have two boxes each), one box that shows a word of 0, and the word as
// hexadecimal text. Editing either side updates the other.
#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <vector>

class wxCheckBox;
class wxTextCtrl;

class CFlagWordDlg : public wxDialog {
public:
    CFlagWordDlg(wxWindow* parent, uint32_t word = 0xFFFFFFFFu);

    uint32_t GetWord() const { return m_nWord; }
    // A click on the box at that index of Boxes(): the word rebuilt from the boxes.
    void OnBoxClicked(size_t clicked);
    // A change of the text: the typed hexadecimal word into the boxes.
    void OnTextChanged();

    // The boxes in order: bits 31 .. 16, the second boxes of bits 17 and 16, the zero box.
    const std::vector<wxCheckBox*>& Boxes() const { return m_boxes; }
    wxTextCtrl* Text() const { return m_pText; }

private:
    void ShowBoxes();

    uint32_t m_nWord;
    std::vector<wxCheckBox*> m_boxes;
    wxTextCtrl* m_pText;
};
