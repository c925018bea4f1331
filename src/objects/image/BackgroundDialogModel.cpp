/*
 * Turns stored background data into checked dialog choices, applies the enabling rules of the
 * chosen type and packs the choices back into data. Opening and each change of type go through
 * ApplyType, which keeps the type, the solid flag and the stored enabling in step. Select and
 * Browse change the colour or the picture only when their chooser accepts, and Result copies the
 * fields without checking them again.
 */
#include "objects/image/BackgroundDialogModel.h"

#include "objects/image/PictureChooser.h"

BackgroundDialogModel::BackgroundDialogModel(const BackgroundDialogData& data)
    : m_nColour(data.styleIndex >= 0 && data.styleIndex <= 6 ? data.styleIndex : 2),
      m_nDirection(data.secondValue >= 0 && data.secondValue <= 3 ? data.secondValue : 0),
      m_nType(data.mode >= kBackgroundGradientMode && data.mode <= kBackgroundPictureMode ? data.mode
                                                                                          : kBackgroundGradientMode),
      m_strPath(data.pictureFile),
      m_bDeleteRequested(data.deleteRequested),
      m_bSolid(data.solid),
      m_crSolid(data.colour),
      m_options(data.pictureOptions)
{
    // Overrides the solid flag just copied from the data: data with the flag set but in gradient
    // mode opens with it FALSE.
    ApplyType(m_nType);
}

std::vector<std::string> BackgroundDialogModel::ColourNames()
{
    return {"Red", "Green", "Blue", "Yellow", "Purple", "Cyan", "Gray"};
}

std::vector<std::string> BackgroundDialogModel::DirectionNames()
{
    return {"Top to Bottom", "Bottom to Top", "Left to Right", "Right to Left"};
}

std::vector<std::string> BackgroundDialogModel::TypeNames() { return {"Gradient Color", "Solid Color", "Image"}; }

BackgroundDialogModel::Enabling BackgroundDialogModel::ApplyType(int type)
{
    m_nType = type;
    // Starts from the gradient rules, the defaults of Enabling, so each case sets only what
    // differs and nothing is left over from the former type.
    Enabling e;
    switch (type) {
    case kBackgroundColourMode:
        e.colours = e.directions = false;
        e.select = true;
        m_bSolid = TRUE;
        break;
    case kBackgroundPictureMode:
        e.colours = e.directions = e.select = false;
        e.pictureGroup = true;
        e.ok = !m_strPath.empty();
        m_bSolid = FALSE;
        break;
    default:
        m_bSolid = FALSE;
        break;
    }
    m_enabling = e;
    return e;
}

bool BackgroundDialogModel::Select(const ColourChooser& chooser)
{
    // An empty chooser counts as a cancel; calling an empty std::function would throw.
    const std::optional<COLORREF> chosen = chooser ? chooser(RGB(0, 0, 0)) : std::nullopt;
    if (!chosen)
        return false;
    m_crSolid = *chosen;
    return true;
}

bool BackgroundDialogModel::Browse(platform::Window* parent)
{
    // The chooser works on a copy, so what it changes before a cancel does not reach the model.
    PictureChoice choice;
    choice.path = m_strPath;
    choice.options = m_options;
    const bool chosen = ChoosePicture(choice, parent);
    if (chosen) {
        m_strPath = choice.path;
        m_options = choice.options;
    }
    // Under the other types OK does not depend on the path, so browsing there leaves it alone.
    if (m_nType == kBackgroundPictureMode)
        m_enabling.ok = !m_strPath.empty();
    return chosen;
}

BackgroundDialogData BackgroundDialogModel::Result() const
{
    BackgroundDialogData data;
    data.mode = m_nType;
    data.colour = m_crSolid;
    data.styleIndex = m_nColour;
    data.secondValue = m_nDirection;
    data.pictureFile = m_strPath;
    data.pictureOptions = m_options;
    data.solid = m_bSolid;
    data.deleteRequested = m_bDeleteRequested;
    return data;
}
