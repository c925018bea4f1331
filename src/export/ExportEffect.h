#pragma once
// The entrance and exit effect of a text box or an image, read from its owner's chunk.

#include <cstdint>

class CDataChunk;
class CExportOutput;

class CCmsExportEffect {
public:
    virtual ~CCmsExportEffect() = default;
    int ReadChunk(const CDataChunk& chunk);
    // Stores into the owner's chunk, which the owner names.
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvEffect(CExportOutput& out, int indent) const;

    int32_t m_nHiddenTime = -1;
    int32_t m_nDisplayTime = -1;
    int32_t m_nResetTime = -1;
    int32_t m_nInDirection = 0;
    int32_t m_nOutDirection = 0;
    int32_t m_nSlideTime = 20;   // stored under 205007
    int32_t m_nFlyPixels = 50;   // stored under 205006
};
