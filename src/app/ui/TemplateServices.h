// The course templates' part in the view: the template import that the view's ImportTemplate
// runs is the import dialog's, built without being shown.
#pragma once

void InstallTemplateImport();
