// The program's printer: the toolkit's print dialog chooses it, the printing code draws its
// pages at 150 dots per inch on the paper the dialog chose, and the finished document goes to
// the toolkit's printing, which sends it to the printer or the file the dialog named. Installed
// once at start-up.
#pragma once

namespace platform {

void InstallWxPrinter();

} // namespace platform
