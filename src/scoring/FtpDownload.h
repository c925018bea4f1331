// The FTP client: downloads a remote file into a local one, or uploads a local file, on its own
// worker thread, passive mode. An upload goes under a temporary name (the remote name with
// ".tmp" for its extension) and replaces the target only once it is complete, so a failed or
// cancelled upload leaves the remote file as it was; a download replaces the local file only
// when it is complete.
#pragma once

#include "scoring/TransferClient.h"

class CFtpDownload : public CTransferClient {
public:
    CFtpDownload();
    ~CFtpDownload() override;

    // 0: the worker started (or, without a session, nothing was started); 1: no "ftp://"
    // address; 2: the local file cannot be opened (upload) or made (download).
    int Start(const std::string& address);

    // TRUE: server to disk; FALSE: disk to server.
    BOOL m_bDownload = TRUE;
    // Uploads through the temporary name.
    BOOL m_bUseTempName = TRUE;

    // The temporary name of an upload: the name without its extension, plus ".tmp".
    static std::string TemporaryName(const std::string& remoteName);

private:
    int Run() override;
    static size_t WriteCallback(char* data, size_t size, size_t count, void* client);
    static size_t ReadCallback(char* data, size_t size, size_t count, void* client);

    bool m_bWriteFailed = false;
};
