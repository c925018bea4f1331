/*
 * Installs a hidden editor and the text switch for the lifetime of one object, then puts the
 * earlier pair back, so nested set-ups must end in reverse order.
 */
#include "export/ExportSetup.h"

#include "export/ExportEditor.h"
#include "export/ExportFileMaps.h"
#include "export/ExportHelpers.h"

CExportSetup::CExportSetup(int textAsHtml)
    : m_editor(CreateHiddenEditor()), m_pPreviousEditor(g_pExportEditor), m_nPreviousTextAsHtml(g_bExportTextAsHtml)
{
    ResetExportFileMaps();
    g_bExportTextAsHtml = textAsHtml;
    SetExportEditor(m_editor.get());
}

CExportSetup::~CExportSetup()
{
    // An editor installed by someone else since then is left in place.
    if (g_pExportEditor == m_editor.get()) SetExportEditor(m_pPreviousEditor);
    g_bExportTextAsHtml = m_nPreviousTextAsHtml;
}
