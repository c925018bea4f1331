// The program's print job: the toolkit's print dialog, set to landscape, chooses the printer;
// the pages are kept until the document ends and then printed in one run without asking again.
// The printer's pixels are a fixed 600 per inch over the whole chosen sheet; the toolkit maps
// them onto the printer's own.
#pragma once

#include <memory>

#include "platform/PrintJob.h"

class wxWindow;

namespace platform {

// The print dialog; the job for the chosen printer, or none when the user cancelled.
std::unique_ptr<PrintJob> ChoosePrinterJob(wxWindow* parent);

} // namespace platform
