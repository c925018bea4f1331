/*
 * Draws a type 1 number for each record as it is constructed, even one discarded later, and maps
 * its rectangle both ways to four integer chunk variables.
 */
#include "export/ExportObject.h"

#include "export/ExportHelpers.h"
#include "storage/DataChunk.h"

CCmsExportObject::CCmsExportObject() : m_strContentId(MakeExportObjectId(1, TakeExportNumber(1))) {}

void CCmsExportObject::ReadRect(const CDataChunk& chunk)
{
    chunk.GetInt(0, m_nLeft);
    chunk.GetInt(1, m_nTop);
    chunk.GetInt(2, m_nWidth);
    chunk.GetInt(3, m_nHeight);
}

void CCmsExportObject::WriteRect(CDataChunk& chunk) const
{
    chunk.SetInt(0, m_nLeft);
    chunk.SetInt(1, m_nTop);
    chunk.SetInt(2, m_nWidth);
    chunk.SetInt(3, m_nHeight);
}
