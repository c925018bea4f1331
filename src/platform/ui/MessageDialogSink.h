// The program's message sink: every message box and confirmation becomes a wx message dialog,
// with the "do not show again" check box when the request carries one.
#pragma once

#include "platform/MessageSink.h"

class wxWindow;

namespace platform {

struct DialogLayout {
    long style = 0;               // wx dialog style bits (buttons, icon, default button)
    // Labels for the buttons that wx lacks (Abort/Retry/Ignore, Retry/Cancel); empty: none.
    const char* yesLabel = nullptr;
    const char* noLabel = nullptr;
    const char* okLabel = nullptr;
    const char* cancelLabel = nullptr;
};

// The dialog that shows a Windows message-box style.
DialogLayout LayoutForStyle(UINT style);
// The Windows result of the button that closed a dialog laid out for the style.
int ResultForDialog(UINT style, int wxId);

class MessageDialogSink : public MessageSink {
public:
    MessageBoxAnswer Show(const MessageBoxRequest& request) override;
};

// Installs the dialog sink for the rest of the program's life.
void InstallMessageDialogSink();

} // namespace platform
