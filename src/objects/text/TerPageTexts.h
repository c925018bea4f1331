// The formatted texts of a page file, for `coursetool text dump COURSE PAGE`: every text box
// ("TERTEXT" chunk) and every text action (codes 2 and 10) in the page's chunks and in the
// chunks nested inside them, read with the page's container for linked pictures.
#pragma once

#include <string>
#include <vector>

#include "objects/text/TerMessages.h"
#include "platform/WinTypes.h"

class CPmtFile;

// Appends each document's dump, headed by a line that names where it stands. FALSE when the page
// cannot be read whole or a document reported a failure (the reports are also in messages).
BOOL DumpPageTexts(CPmtFile* container, const std::string& coursePath, const std::string& pageName,
                   std::string& out, std::vector<TerMessage>* messages = nullptr);
