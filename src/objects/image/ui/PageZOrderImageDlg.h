// CPageZOrderImage, the "Image Z-Order" dialog (411): the page's images listed by file name, moved
// up and down, and saved as the page's new overlap order. The decisions are ImageZOrderModel's.
#pragma once

#include <memory>

#include "app/ui/AppDialog.h"
#include "objects/image/ImageZOrder.h"

class CPage;
class wxListBox;

class CPageZOrderImage : public CAppDialog {
public:
    explicit CPageZOrderImage(wxWindow* parent);
    ~CPageZOrderImage() override;

    // Set by the view before the dialog runs; may be none.
    CPage* m_pPage = nullptr;
    ImageZOrderModel* GetModel() const { return m_pModel.get(); }
    void MoveUp();
    void MoveDown();
    void Save();

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;

private:
    void FillList();

    std::unique_ptr<ImageZOrderModel> m_pModel;
    wxListBox* m_pList = nullptr;
};
