// The HTTP client: fetches one address (http:// or https://, certificates checked) into a
// local file on its own worker thread. The file is replaced only when the whole body arrived;
// a failed or refused transfer leaves what was there before.
#pragma once

#include "scoring/TransferClient.h"

class CHttpDownload : public CTransferClient {
public:
    CHttpDownload();
    ~CHttpDownload() override;

    // 0: the worker started (or, without a session, nothing was started); 1: the address is no
    // http or https address (176001 shown); 2: the local file cannot be made.
    int Start(const std::string& address);

    // The check of a status code before the body is read: 0 when the status passes, else the
    // message number of its text (the text into *text).
    static UINT CheckStatus(long status, std::string* text);

private:
    int Run() override;
    static size_t HeaderCallback(char* data, size_t size, size_t count, void* client);
    static size_t WriteCallback(char* data, size_t size, size_t count, void* client);

    bool m_bStatusRefused = false;
    bool m_bWriteFailed = false;
};
