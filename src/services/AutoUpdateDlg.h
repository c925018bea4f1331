// The "Corvanta Automatic Update" dialog (432): Check For Updates fetches "update.ini" from the
// address of the setting "Update"/"UpdateAddress", finds the program's entry and compares
// versions; Download Update fetches the installer; Install Update puts the installer into the
// user's download folder, not executable, and says where. The program never runs what it
// downloaded and stays open.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scoring/DialogLogic.h"
#include "services/UpdateDescription.h"
#include "services/VersionNumber.h"

class CFtpDownload;
class CHttpDownload;
class CInternetSession;

// The temporary folder: where the update check keeps what it fetched.
std::string GetTempDirectory();

// The user's download folder: $XDG_DOWNLOAD_DIR, else ~/Downloads (made when missing).
std::string DownloadDirectory();

// A file name for a downloaded file: the address's last component with only letters, digits,
// ".", "-" and "_" (others become "_"), no leading dot, at most 100 characters;
// "corvanta-update" when nothing is left.
std::string SanitizedDownloadName(const std::string& address);

// Copies the file into the folder under the name (numbered "-2", "-3"... when taken), readable
// and writable by its owner and readable by others, never executable; the path, or empty.
std::string PlaceDownloadedFile(const std::string& source, const std::string& folder, const std::string& name);

// 0 idle, 1 checking, 2 check done, 3 downloading, 4 download done.
extern int g_nUpdateState;

class CAutoUpdateDlg : public CDialogLogic {
public:
    static constexpr UINT IDD = 432;
    static constexpr UINT kDownload = 2329;
    static constexpr UINT kCheck = 2327;
    static constexpr UINT kInstall = 2328;
    static constexpr UINT kUrlLabel = 2356;
    static constexpr UINT kTimeLeft = 999;
    static constexpr UINT kProgressLabel = 998;
    static constexpr UINT kProgress = 901;
    static constexpr UINT WM_TRANSFER_DONE = 0x464;

    explicit CAutoUpdateDlg(void* parent = nullptr);
    ~CAutoUpdateDlg() override;

    BOOL OnInitDialog() override;
    void OnCommandId(UINT id) override;
    void OnCheckForUpdates();
    void OnDownloadUpdate();
    void OnInstallUpdate();
    void OnCancel() override;
    void OnDialogClosing() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    // 1 when the description holds the program's entry (the versions are then compared and the
    // answer shown).
    int EvaluateUpdate();
    void ShowProgress(int done, int total);

    std::string m_strDescriptionAddress;
    std::string m_strDescriptionFile;
    std::string m_strDetailsAddress;
    std::string m_strInstallerAddress;
    std::string m_strInstallerFile;
    std::string m_strCaption;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strProxy;
    // The installed version's text; the program's own version unless a caller says otherwise.
    std::string m_strInstalledVersion;
    // Where the last Install Update put the installer.
    std::string m_strPlacedInstaller;
    CVersionNumber m_installedVersion;
    CVersionNumber m_offeredVersion;
    std::vector<CUpdateRecord> m_records;
    const CUpdateRecord* m_pChosenEntry = nullptr;

private:
    void StartTransfer();
    BOOL OpenSession();
    void StartHttp();
    void StartFtp();
    void CheckFailed(const std::string& why);

    std::string m_strCurrentAddress;
    std::string m_strCurrentFile;
    int m_nService = -1;
    int m_nBusy = 0;
    long long m_nStartTime = 0;
    int m_bTransfer = 0;
    std::unique_ptr<CHttpDownload> m_pHttp;
    std::unique_ptr<CFtpDownload> m_pFtp;
    CInternetSession* m_pSession = nullptr;
};
