/*
 * Loads a picture file for a thumbnail list and draws it into a target rectangle. Vector pictures
 * are replayed into the target; bitmaps are placed by PlacePicture and then stretched. The list
 * code gets the loader through InstallThumbnailPictures.
 */
#include "objects/image/ThumbnailPictures.h"

#include "objects/image/Image.h"
#include "objects/image/ImagePicture.h"
#include "platform/Canvas.h"

namespace {

class CThumbnailPicture : public CListPicture {
public:
    CImagePicture m_picture;

    void Draw(platform::Canvas& canvas, const RECT& target) override
    {
        if (m_picture.IsVector()) {
            m_picture.DrawVectorPicture(canvas, target, 0, RGB(255, 255, 255));
            return;
        }
        std::span<const uint8_t> dib;
        const uint8_t* bits = nullptr;
        size_t bitsSize = 0;
        // Without a DIB the target is left as it was.
        if (!m_picture.GetDib(dib, bits, bitsSize))
            return;
        const RECT size = m_picture.GetPictureRect();
        PictureLayout layout;
        layout.scale = TRUE;
        layout.centre = TRUE;
        layout.keepAspect = TRUE;
        // A 4 x 2 picture in a 100 x 100 target becomes 100 x 50, from row 25 to 75.
        const PicturePlacement place = PlacePicture(size.right, size.bottom, target, layout);
        // HALFTONE averages source pixels, which keeps the detail of a shrunken picture readable.
        canvas.SetStretchBltMode(HALFTONE);
        canvas.StretchPackedDib(place.destination.left, place.destination.top,
                                place.destination.right - place.destination.left,
                                place.destination.bottom - place.destination.top, place.source.left, place.source.top,
                                place.source.right, place.source.bottom, dib.data(), dib.size());
    }
};

} // namespace

std::unique_ptr<CListPicture> LoadThumbnailPicture(const std::string& path)
{
    auto picture = std::make_unique<CThumbnailPicture>();
    if (!picture->m_picture.LoadFile(path, TRUE) || !picture->m_picture.HasPicture())
        return nullptr;
    picture->m_strFileName = path;
    return picture;
}

void InstallThumbnailPictures()
{
    SetListPictureLoader(LoadThumbnailPicture);
}
