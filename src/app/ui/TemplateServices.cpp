/*
 * Fills the importTemplate slot of the view's services with a function that makes a dialog object
 * for each call.
 */
#include "app/ui/TemplateServices.h"

#include "app/KestrinView.h"
#include "course/ui/TemplateImportDlg.h"

void InstallTemplateImport()
{
    // Takes the set out, changes one slot and puts it back whole.
    ViewServices services = SetViewServices({});
    services.importTemplate = [](CKestrinView&, const std::string& templateFile, const std::string& pageFileName,
                                 CPmtFile* container) {
        CTemplateImportDlg dialog(nullptr);
        return dialog.LoadTemplate(templateFile, pageFileName, container);
    };
    SetViewServices(std::move(services));
}
