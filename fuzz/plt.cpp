// Feeds arbitrary bytes to the HP-GL renderer as a .PLT file and draws it into two rectangles
// of a small canvas, as the image window paints it.
#include <cstddef>
#include <cstdint>

#include "PictureFuzz.h"
#include "objects/image/Plt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    picture_fuzz::Silence();
    std::string path = picture_fuzz::WriteInput("input.plt", data, size);
    CPlt plt;
    plt.m_beep = [] {};
    if (plt.ReadFile(path)) {
        platform::Canvas canvas(64, 48);
        plt.Convert(&canvas, 0, 0, 64, 48);
        plt.Convert(&canvas, 5, 5, 30, 20);
    }
    return 0;
}
