/*
 * Lets a page's images be reordered in a list, leaving the page unchanged until Save. The
 * constructor records the image pointers in page order; the moves swap only rows, and Save follows
 * each row's index back to its pointer to rebuild the page's vector.
 */
#include "objects/image/ImageZOrder.h"

#include <algorithm>
#include <memory>

#include "course/Page.h"

ImageZOrderModel::ImageZOrderModel(CPage* page) : m_pPage(page)
{
    if (m_pPage) {
        for (const std::unique_ptr<CPageObject>& image : m_pPage->m_images) {
            // The size before the push is the index the next line fills, so the order of these two
            // lines matters.
            m_rows.push_back(Row{ListName(image->GetFileName()), static_cast<DWORD>(m_images.size())});
            m_images.push_back(image.get());
        }
    }
    m_bCanOrder = !m_images.empty();
    if (!m_bCanOrder) {
        m_rows.clear();
        // This 0 indexes nothing, as m_images is empty; m_bCanOrder keeps the moves and Save away
        // from it.
        m_rows.push_back(Row{"There are no Images on this page to order.", 0});
    }
}

std::string ImageZOrderModel::ListName(const std::string& fileName)
{
    const size_t slash = fileName.rfind('\\');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

void ImageZOrderModel::MoveUp()
{
    if (!m_bCanOrder || m_nSelection <= 0 || m_nSelection >= static_cast<int>(m_rows.size()))
        return;
    std::swap(m_rows[static_cast<size_t>(m_nSelection)], m_rows[static_cast<size_t>(m_nSelection - 1)]);
    // The selection follows the moved row, so repeated calls carry the same image further.
    --m_nSelection;
}

void ImageZOrderModel::MoveDown()
{
    if (!m_bCanOrder || m_nSelection < 0 || m_nSelection + 1 >= static_cast<int>(m_rows.size()))
        return;
    std::swap(m_rows[static_cast<size_t>(m_nSelection)], m_rows[static_cast<size_t>(m_nSelection + 1)]);
    ++m_nSelection;
}

void ImageZOrderModel::Save()
{
    if (!m_pPage || !m_bCanOrder)
        return;
    // The page owns its images: they are taken out and put back in the rows' order. Images the
    // page no longer holds (none while the dialog is modal) are left where they are.
    std::vector<std::unique_ptr<CPageObject>> reordered;
    std::vector<std::unique_ptr<CPageObject>>& images = m_pPage->m_images;
    // Rows with data 2, 0, 1 put the third image first.
    for (const Row& row : m_rows) {
        if (row.data >= m_images.size())
            continue;
        CPageObject* wanted = m_images[row.data];
        auto it = std::find_if(images.begin(), images.end(),
                               [wanted](const std::unique_ptr<CPageObject>& image) { return image.get() == wanted; });
        if (it != images.end()) {
            reordered.push_back(std::move(*it));
            // Without the erase, the emptied pointer would be appended below as a null image.
            images.erase(it);
        }
    }
    for (std::unique_ptr<CPageObject>& rest : images)
        reordered.push_back(std::move(rest));
    images = std::move(reordered);
}
