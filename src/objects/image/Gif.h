// The GIF reader (giflib's record API under the program's own block loop): GIF87a and GIF89a
// files into one palette DIB. Animation is frame stepping: the decoder object stays alive between
// frames with its file open and its DIB, and each further ReadFile composes the next frame (or,
// with the step-back flag, the previous one) onto the same DIB. The image window drives the steps
// from its frame timer and from mouse clicks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "objects/image/Dib.h"

struct GifFileType;

// The largest logical screen a GIF may have, in pixels: the bound every decoder puts on a picture.
constexpr uint64_t kMaxGifScreenPixels = platform::kMaxDibBytes / 4;
// The pixels one ReadFile may work through: frames decoded and screen areas restored, as many as
// two of the largest screens hold. A run of frames without delays is composed in one call; it
// ends, as composed so far, before the frame that would pass this (the first frame of a call
// always goes), and the next step starts again from the first frame.
constexpr uint64_t kMaxGifDecodeWork = 2 * kMaxGifScreenPixels;

class CGif {
public:
    explicit CGif(CPmtFile* container = nullptr);
    ~CGif();
    CGif(const CGif&) = delete;
    CGif& operator=(const CGif&) = delete;

    void Reset();
    // 1 when a DIB is held after the decode, else 0. An empty path gives 0.
    BOOL ReadFile(const std::string& path);
    RECT GetRect();
    void Free();
    void CloseFile();

    // Byte access over the 32 KB read buffer: -1 at the end of the file.
    int GetByte();
    int PeekByte();
    // n bytes into the destination (skipped without one); n, or -1 when the file ends first.
    int ReadBytes(uint8_t* destination, int n);

    void SetPixel(int x, int y, int value);
    void SetSavedBackground(std::vector<uint8_t> image) { m_savedBackground = std::move(image); }
    int GetTransparentIndex() const { return m_nTransparent; }
    COLORREF GetColour(int index) const;

    const uint8_t* GetDib() const { return m_hWorkDib && m_bHasDib ? m_hWorkDib->Data() : nullptr; }
    size_t GetDibBytes() const { return GetDib() ? m_hWorkDib->Size() : 0; }
    std::span<const uint8_t> GetDibSpan() const { return {GetDib(), GetDibBytes()}; }
    const uint8_t* GetBits() const { return m_pBits; }
    size_t GetBitsBytes() const { return m_pBits ? GetDibBytes() - static_cast<size_t>(m_pBits - GetDib()) : 0; }
    int GetBitCount() const { return m_nBitCount; }
    // The pixels the last ReadFile worked through (see kMaxGifDecodeWork).
    uint64_t GetDecodeWork() const { return m_nDecodeWork; }

    // What the image window reads and sets.
    std::string m_strFileName;
    int16_t m_nTargetFrame = 0;   // -1: wrap to the first frame at the next step
    int16_t m_nFrameCounter = 0;  // the frame being decoded in this pass
    int m_nDelay = 0;             // of the last graphic control block, in 1/100 s
    int m_nLoopCount = 0;         // 0xFFFE endless, 0xFFFF after the first load's adjustment
    BOOL m_bStepForward = FALSE;
    BOOL m_bStepBack = FALSE;
    int m_nRemainingLoops = 0;
    BOOL m_bLoopForever = FALSE;
    HPALETTE m_hPalette;

    // Reads through the read buffer for giflib.
    int ReadForLibrary(uint8_t* buffer, int count);

private:
    bool Decode(const std::string& path);
    bool Restart(const std::string& path);
    bool ReadExtension();
    // 0 done with the frame, 1 frame failed (the working DIB is freed), 2 the decode fails.
    int ReadImage(bool& done);
    bool PeekBytes(size_t count);
    void SkipSubBlocks();
    void FillBackground();
    void FillBackgroundRect(int left, int top, int width, int height);
    void EndPass();
    void PutLine(int row, int left, int right, const uint8_t* line);
    void NextInterlaceRow();
    void FreeWorkingDib();

    CPmtFile* m_pContainer = nullptr;
    CAppFile m_file;
    BOOL m_bFileOpen = FALSE;
    GifFileType* m_pGif = nullptr;
    size_t m_nAllocated = 0;
    int m_nTransparent = 0xFFFF;
    BOOL m_bRestorePrevious = FALSE;
    BOOL m_bRestoreBackground = FALSE;
    // The area of the last frame drawn whose disposal restores the background: restored before
    // the next frame is drawn.
    bool m_bDisposePending = false;
    int m_disposeLeft = 0, m_disposeTop = 0, m_disposeWidth = 0, m_disposeHeight = 0;
    uint64_t m_nDecodeWork = 0;
    BOOL m_bFirstLoad = TRUE;
    BOOL m_bFreshScreen = TRUE;
    BOOL m_bPadShortReads = FALSE;
    BOOL m_bDataEnded = FALSE;
    BOOL m_bInterlace = FALSE;
    int m_nInterlaceRow = 0;
    int m_nInterlacePass = 0;
    int m_nBitCount = 0;

    // Logical screen and current image.
    int m_nBackground = 0xFFFF;
    BOOL m_bGlobalMap = FALSE;
    int m_nBitsPerPixel = 0;
    int m_nCurrentRow = 0;
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
    int m_nImageLeft = 0, m_nImageTop = 0, m_nImageWidth = 0, m_nImageHeight = 0;
    BOOL m_bLocalMap = FALSE;
    int m_nLocalMapBytes = 0;
    int m_nGlobalColours = 0;
    uint8_t m_colourMap[256][3] = {};
    std::vector<uint8_t> m_line;

    // Geometry of the working DIB.
    int m_nColours = 0;
    uint32_t m_nStride = 0;    // in pixels
    int m_nPixelsPerByte = 1;
    int m_nPositionMask = 0;
    int m_nPositionShift = 0;
    uint32_t m_nBytesPerRow = 0;

    std::vector<uint8_t> m_readBuffer;
    size_t m_nReadPos = 0;
    size_t m_nReadLeft = 0;

    HGLOBAL m_hWorkDib;
    bool m_bHasDib = false;
    uint8_t* m_pWrite = nullptr;
    const uint8_t* m_pBits = nullptr;
    std::vector<uint8_t> m_savedBackground;
};

// The number of frames of a GIF file (0 when it is not one), by a walk over its records that
// decodes no pixels.
int CountGifFrames(CPmtFile* container, const std::string& path);
