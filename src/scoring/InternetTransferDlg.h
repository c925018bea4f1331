// The "Internet File Transfer" dialog (204): downloads a file by FTP or HTTP(S), or uploads one
// by FTP, showing progress, bytes and time left. In automatic mode it is a compact window that
// starts its one transfer by itself and closes at its end; the score reports upload the score
// file so. A failed transfer is always reported when it ends.
#pragma once

#include <memory>
#include <string>

#include "scoring/DialogLogic.h"

class CFtpDownload;
class CHttpDownload;
class CInternetSession;

class CInternetTransferDlg : public CDialogLogic {
public:
    static constexpr UINT IDD = 204;
    static constexpr UINT kProgress = 901;
    static constexpr UINT kBytes = 998;
    static constexpr UINT kRunningUrl = 999;
    static constexpr UINT kNotes = 1000;
    static constexpr UINT kTimeLeft = 1002;
    static constexpr UINT kUrl = 949;
    static constexpr UINT kLocalFile = 952;
    static constexpr UINT kUserName = 954;
    static constexpr UINT kPassword = 957;
    static constexpr UINT kProxy = 958;
    static constexpr UINT kManualGroup = 1132;
    static constexpr UINT kCompactFrame = 2133;
    static constexpr UINT kDownload = 3;
    static constexpr UINT kUpload = 7;
    static constexpr UINT WM_TRANSFER_DONE = 0x464;

    explicit CInternetTransferDlg(void* parent = nullptr);
    ~CInternetTransferDlg() override;

    // Set by the caller before DoModal.
    std::string m_strURL;
    std::string m_strLocalFile;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strProxy;
    std::string m_strCaption;
    BOOL m_bAutomatic = FALSE;
    BOOL m_bDownload = TRUE;

    BOOL OnInitDialog() override;
    void OnCommandId(UINT id) override;
    void OnCancel() override;
    void OnDialogClosing() override;
    void OnDownload();
    void OnUpload();
    void ShowProgress(int done, int total);
    // -1 none, 0 FTP, 1 HTTP.
    int GetService() const { return m_nService; }
    BOOL IsActive() const { return m_bActive; }
    bool IsCompact() const { return m_bAutomatic != FALSE; }
    // Slows the clients down (tests catch a transfer in the middle).
    void SetMaxBytesPerSecond(long bytesPerSecond) { m_nMaxBytesPerSecond = bytesPerSecond; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;

private:
    void ReadEdits();
    BOOL StartClient(bool ftp);
    BOOL EnsureSession();
    void OnTransferDone();

    void* m_pParentWindow;
    std::string m_strWorkURL;
    std::string m_strWorkLocalFile;
    std::string m_strWorkUserName;
    std::string m_strWorkPassword;
    std::string m_strWorkProxy;
    std::unique_ptr<CFtpDownload> m_pFtp;
    std::unique_ptr<CHttpDownload> m_pHttp;
    CInternetSession* m_pSession = nullptr;
    int m_nService = -1;
    BOOL m_bActive = FALSE;
    long long m_nStartTime = 0;
    int m_nBusy = 0;
    long m_nMaxBytesPerSecond = 0;
};
