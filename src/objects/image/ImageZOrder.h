// What the "Image Z-Order" dialog (411) decides apart from its window: the list of the page's
// images by file name, the moves up and down, and the new order Save gives the page.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CPage;
class CPageObject;

// Control ids of template 411.
enum ImageZOrderControl : int {
    IDC_ZORDER_LIST = 2289,
    IDC_ZORDER_UP = 2290,
    IDC_ZORDER_DOWN = 2291,
    IDC_ZORDER_GROUP = 2292,
    IDC_ZORDER_SAVE = 2293,
    IDC_ZORDER_CANCEL = 2294,
};

class ImageZOrderModel {
public:
    struct Row {
        std::string text;
        DWORD data = 0; // the image's index in the dialog's array
    };

    // The page may be none; its images are listed as they stand when the dialog opens.
    explicit ImageZOrderModel(CPage* page);

    // A file name as the list shows it: the part after the last backslash.
    static std::string ListName(const std::string& fileName);

    // Move Up and Move Down of the selected row; nothing without a selection or at the end.
    void MoveUp();
    void MoveDown();
    // The page's images take the order of the rows, the first row first.
    void Save();

    const std::vector<Row>& Rows() const { return m_rows; }
    // Move Up, Move Down and Save (Cancel is always enabled).
    bool CanOrder() const { return m_bCanOrder; }
    int m_nSelection = -1;

private:
    CPage* m_pPage;
    std::vector<CPageObject*> m_images;
    std::vector<Row> m_rows;
    bool m_bCanOrder = false;
};
