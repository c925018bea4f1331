// Feeds arbitrary bytes to the GIF reader as a .GIF file: the first read, then steps forward and
// back as the frame timer and clicks make them, drawing every frame.
#include <cstddef>
#include <cstdint>

#include "PictureFuzz.h"
#include "objects/image/ImagePicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    picture_fuzz::Silence();
    std::string path = picture_fuzz::WriteInput("input.gif", data, size);
    CImagePicture picture;
    if (!picture.LoadFile(path, TRUE) || !picture_fuzz::SmallEnough(picture.m_pGif->GetDib(), picture.m_pGif->GetDibBytes()))
        return 0;
    picture_fuzz::Draw(*picture.m_pGif);
    const int steps[] = {1, 1, 0, 1, 1, 1, 0, 0, 1, 1};
    for (int forward : steps) {
        if (!picture.RestartAnimation(TRUE, forward))
            break;
        picture_fuzz::Draw(*picture.m_pGif);
    }
    CountGifFrames(nullptr, path);
    return 0;
}
