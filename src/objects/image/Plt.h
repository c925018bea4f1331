// The HP-GL plot-file renderer (`CPlt`): a ".PLT" file's text is loaded from disk (a plot inside
// the course file is not read) and, every time the picture is painted, interpreted onto the
// canvas: lines, circles and labels scaled from plotter units onto the picture's rectangle. A
// subset of HP-GL is drawn; the other commands are recognised and skipped.
#pragma once

#include <functional>
#include <string>

#include "objects/image/Dib.h"

namespace platform {
class Canvas;
}

class CPlt {
public:
    CPlt();
    ~CPlt();
    CPlt(const CPlt&) = delete;
    CPlt& operator=(const CPlt&) = delete;

    // 1 when the text is loaded, else 0 ("Cannot allocate RAM PLT data" for a text over the
    // picture limit; other failures are silent).
    BOOL ReadFile(const std::string& path);
    // Draws the loaded text into the rectangle (white first); 1 after drawing, 0 when nothing is
    // loaded or there is no canvas.
    BOOL Convert(platform::Canvas* dc, int left, int top, int right, int bottom);
    void Free();
    bool HasText() const { return m_hText != nullptr; }
    // The bytes of the plot text held.
    size_t GetTextBytes() const { return m_hText ? m_hText->Size() : 0; }

    // What the last Convert read: the commands it recognised, and the character size (SI, in
    // centimetres) and label direction (DI), which labels do not follow.
    int m_nCommands = 0;
    double m_dCharWidth = 0.187;
    double m_dCharHeight = 0.285;
    int m_nRun = 1;
    int m_nRise = 0;
    // The sound of an arc that is not a whole circle: the platform's message beep.
    std::function<void()> m_beep;

private:
    CAppFile m_file;
    HGLOBAL m_hText; // the file's bytes and at least 16 zero bytes
    const char* m_pText = nullptr;
    std::string m_strFileName;
};
