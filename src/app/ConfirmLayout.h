// The layout of the confirmation box: the text area sized to the message, the buttons of the
// style centred under it and the "Do not show this message again" check box below them.
// Pixels, in the box's client coordinates; the wx dialog (ui/ConfirmDlg.h) only applies it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

constexpr int kConfirmCheckId = 644;
constexpr int kConfirmTextId = 803;
constexpr int kConfirmIconId = 800;

// The style's icon: none, or the system's stop, question, exclamation or information icon.
enum class ConfirmIcon { None, Stop, Question, Exclamation, Information };
ConfirmIcon IconForStyle(UINT style);

struct ConfirmButton {
    std::string caption;
    int id = 0;
    RECT rect{};
};

struct ConfirmTemplate {
    RECT icon{};       // the icon control
    RECT text{};       // the message text control (its left and top stay)
    RECT check{};      // the check box (its left edge and size stay)
    int clientWidth = 0;
};

struct ConfirmLayoutResult {
    RECT text{};
    std::vector<ConfirmButton> buttons;
    RECT check{};
    int clientWidth = 0;
    int clientHeight = 0;
};

// The extent of one line of text in the box's font.
using MeasureLine = std::function<SIZE(const std::string& line)>;

// The text area: lines split at each "\n" (a final "\n" makes one more, empty line); height the
// sum of the lines', width growing by at least 14 for each further line.
SIZE MeasureConfirmText(const std::string& text, const MeasureLine& measure);

// Buttons are 40 x 25 pixels in a centred row with 8 pixels between them; a desktop font whose
// captions need more gives a wider (or taller) button, the row staying centred.
ConfirmLayoutResult LayoutConfirmBox(const ConfirmTemplate& box, UINT style, const std::string& text,
                                     const MeasureLine& measure, SIZE button = SIZE{40, 25});

// The result of a box that asks nothing because its answer is stored: Yes for the styles that
// ask Yes or No, else the OK step.
int StoredConfirmAnswer(UINT style);
