/*
 * Walks the user through fetching an update description, comparing versions, and downloading and
 * saving the installer, with g_nUpdateState recording the step. OnCheckForUpdates and
 * OnDownloadUpdate set the state, address and file, then StartTransfer hands them to an HTTP or
 * FTP client on the shared session. On WM_TRANSFER_DONE, WindowProc joins the client, and the
 * state decides between EvaluateUpdate and offering the install step. OnTimer shows progress
 * meanwhile, and m_nBusy keeps it out while a finished transfer is handled. A failed check or
 * download puts the state back for another try.
 */
#include "services/AutoUpdateDlg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/SystemFolders.h"
#include "scoring/FtpDownload.h"
#include "scoring/HttpDownload.h"
#include "scoring/InternetSession.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/NumberWords.h"
#include "storage/ProgramSettings.h"
#include "storage/ShellExecute.h"
#include "storage/SystemInfo.h"

int g_nUpdateState = 0;

namespace {

constexpr UINT_PTR kProgressTimer = 1;
// An update description is a few sections of short lines. An answer far larger is none, and
// read whole into lines, each a string of its own, it would take many times its size in memory.
constexpr uintmax_t kMaxDescriptionBytes = 1 << 20;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A new, empty file in the temporary folder named "tmpXXXXXX" with the suffix.
std::string MakeTemporaryFile(const std::string& suffix)
{
    // No separator is added, so the folder text must already end with a slash for the file to land
    // inside it.
    std::string pattern = GetTempDirectory() + "tmpXXXXXX" + suffix;
    // The six X characters are replaced in place, and the suffix length tells the call where they
    // end. The file is created at once, which reserves the name; the descriptor is closed because
    // the clients are given only the path.
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        return {};
    ::close(fd);
    return pattern;
}

bool IsWebAddress(const std::string& address)
{
    TransferUrl url;
    // An ftp address is refused here although StartTransfer accepts one for downloads.
    return SplitTransferUrl(address, url) && (url.scheme == "http" || url.scheme == "https");
}

} // namespace

std::string GetTempDirectory() { return platform::TempDirectory(); }

std::string DownloadDirectory()
{
    std::string folder;
    // A relative XDG_DOWNLOAD_DIR is passed over and HOME is tried instead. With neither usable
    // the result is empty, which OnInstallUpdate reports as a failed save.
    if (const char* configured = std::getenv("XDG_DOWNLOAD_DIR"); configured && configured[0] == '/')
        folder = configured;
    else if (const char* home = std::getenv("HOME"); home && home[0])
        folder = std::string(home) + "/Downloads";
    if (folder.empty())
        return {};
    std::error_code error;
    // The error is not examined here: if the folder could not be made, PlaceDownloadedFile fails
    // to create its file there and returns an empty path.
    std::filesystem::create_directories(folder, error);
    return folder;
}

std::string SanitizedDownloadName(const std::string& address)
{
    std::string object = address;
    TransferUrl url;
    if (SplitTransferUrl(address, url))
        object = url.object;
    // The query goes before the last component is taken, because it may hold slashes itself:
    // "a/setup.exe?next=/x" would otherwise yield "x".
    const size_t query = object.find('?');
    if (query != std::string::npos)
        object.erase(query);
    std::string name = LastPathComponent(object);
    // Replacement is byte by byte, so "My Setup.exe" becomes "My_Setup.exe". The cast matters
    // because isalnum is undefined for negative char values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            c = '_';
    while (!name.empty() && name[0] == '.')
        name.erase(0, 1);
    // The front is cut, not the end, so that the extension survives: of 130 characters the first
    // 30 go.
    if (name.size() > 100)
        name.erase(0, name.size() - 100);
    return name.empty() ? "corvanta-update" : name;
}

std::string PlaceDownloadedFile(const std::string& source, const std::string& folder, const std::string& name)
{
    // O_NOFOLLOW makes the open fail if the source path is itself a symbolic link.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return {};
    // The number goes before the last dot, so "setup.exe" is followed by "setup-2.exe". A name
    // without a dot, or whose only dot leads it, counts as all stem and gets the number at its
    // end.
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    std::string target;
    int out = -1;
    for (int number = 1; number < 1000 && out < 0; ++number) {
        target = folder + "/" + (number == 1 ? name : stem + "-" + std::to_string(number) + extension);
        // O_EXCL lets the call succeed only if it created the file, so an existing file is never
        // overwritten and no separate existence test is needed. Only EEXIST moves on to the next
        // number, up to 999; another error would recur for each name, so it ends the search.
        out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (out < 0 && errno != EEXIST)
            break;
    }
    bool copied = out >= 0;
    char buffer[16384];
    while (copied) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        // A write that takes fewer bytes than were read counts as a failure, just like a read
        // error, and the partial target is removed below.
        if (n < 0 || ::write(out, buffer, static_cast<size_t>(n)) != n)
            copied = false;
    }
    ::close(in);
    // A valid descriptor means this call created the target, so the unlink cannot hit a file that
    // was there before. The fchmod and close calls stand left of && so that they run even after a
    // failed copy, and a write error reported only at close still fails the copy.
    if (out >= 0) {
        // Never executable, whatever the user's file mask allows.
        copied = ::fchmod(out, 0644) == 0 && copied;
        copied = ::close(out) == 0 && copied;
        if (!copied)
            ::unlink(target.c_str());
    }
    return copied ? target : std::string();
}

CAutoUpdateDlg::CAutoUpdateDlg(void* parent) : CDialogLogic(IDD)
{
    // The state is a global that outlives the dialog, so each new dialog must start it at idle.
    g_nUpdateState = 0;
    m_strDescriptionAddress = g_UpdateAddress.GetValue();
    // This may be empty if the file could not be made; StartHttp and StartFtp test for that before
    // they request anything.
    m_strDescriptionFile = MakeTemporaryFile(".ini");
    m_strInstalledVersion = GetProgramVersionText();
}

CAutoUpdateDlg::~CAutoUpdateDlg()
{
    // The clients were handed the session and the file names, so they are destroyed before the
    // files are removed and the session is released. The installer's temporary file goes too,
    // which is why OnInstallUpdate copies it elsewhere.
    m_pHttp.reset();
    m_pFtp.reset();
    if (!m_strDescriptionFile.empty())
        ::unlink(m_strDescriptionFile.c_str());
    if (!m_strInstallerFile.empty())
        ::unlink(m_strInstallerFile.c_str());
    // The pointer is set only by a successful AcquireTransferSession, so one release matches one
    // acquire.
    if (m_pSession)
        ReleaseTransferSession();
}

BOOL CAutoUpdateDlg::OnInitDialog()
{
    SetCaption(m_strCaption.empty() ? "Corvanta Automatic Update" : m_strCaption);
    ShowItem(IDOK, false);
    EnableItem(IDOK, false);
    EnableItem(kInstall, false);
    EnableItem(kDownload, false);
    ShowItem(kUrlLabel, false);
    EnableItem(kUrlLabel, false);
    SetItemText(kProgressLabel, "Progress");
    SetItemText(kTimeLeft, "Time Left");
    // The range matches the percentage that ShowProgress sets as the position.
    SetRange(kProgress, 0, 100);
    SetTimer(kProgressTimer, 100);
    return TRUE;
}

void CAutoUpdateDlg::OnCommandId(UINT id)
{
    switch (id) {
    case kCheck: OnCheckForUpdates(); break;
    case kDownload: OnDownloadUpdate(); break;
    case kInstall: OnInstallUpdate(); break;
    default: CDialogLogic::OnCommandId(id); break;
    }
}

void CAutoUpdateDlg::OnCheckForUpdates()
{
    m_strUserName.clear();
    m_strPassword.clear();
    m_strProxy.clear();
    m_strCaption.clear();
    m_strCurrentAddress = m_strDescriptionAddress;
    m_strCurrentFile = m_strDescriptionFile;
    // The state is set before StartTransfer, which reads it to know which button to enable again
    // if nothing could be started.
    g_nUpdateState = 1;
    EnableItem(kCheck, false);
    StartTransfer();
}

void CAutoUpdateDlg::OnDownloadUpdate()
{
    g_nUpdateState = 3;
    // Both values come from EvaluateUpdate, which must have accepted an entry before this step can
    // run.
    m_strCurrentAddress = m_strInstallerAddress;
    m_strCurrentFile = m_strInstallerFile;
    EnableItem(kDownload, false);
    StartTransfer();
}

void CAutoUpdateDlg::StartTransfer()
{
    // Set in advance and cleared by each path that fails to start, so that the test at the end can
    // tell whether a transfer is under way.
    m_bTransfer = 1;
    m_nService = -1;
    if (StartsWith(m_strCurrentAddress, "ftp://"))
        m_nService = 0;
    else if (StartsWith(m_strCurrentAddress, "http://") || StartsWith(m_strCurrentAddress, "https://"))
        m_nService = 1;
    SetItemText(kUrlLabel, DisplayAddress(m_strCurrentAddress));
    m_nStartTime = static_cast<long long>(std::time(nullptr));
    if (m_nService == 0) {
        StartFtp();
    } else if (m_nService == 1) {
        StartHttp();
    } else {
        MLMessageBox(177003, "Undefined Service Type.", MB_ICONSTOP);
        m_bTransfer = 0;
    }
    // A transfer that did not start leaves its step to be tried again.
    if (m_bTransfer == 0) {
        if (g_nUpdateState == 1) {
            g_nUpdateState = 0;
            EnableItem(kCheck, true);
        } else if (g_nUpdateState == 3) {
            g_nUpdateState = 2;
            EnableItem(kDownload, true);
        }
    }
}

BOOL CAutoUpdateDlg::OpenSession()
{
    // The session is opened once and kept for the later download, so m_strProxy counts only at the
    // first opening.
    if (m_pSession)
        return TRUE;
    SetItemText(kProgressLabel, "Connecting to network.");
    m_pSession = AcquireTransferSession("Corvanta", m_strProxy);
    SetItemText(kProgressLabel, std::string());
    if (!m_pSession) {
        MLMessageBox(177004, "Failed to create CInternetSession", MB_ICONSTOP);
        return FALSE;
    }
    return TRUE;
}

void CAutoUpdateDlg::StartHttp()
{
    if (!OpenSession()) {
        m_bTransfer = 0;
        return;
    }
    // No temporary file could be made to receive the answer: the request cannot start, as when
    // the client cannot create its file.
    if (m_strCurrentFile.empty()) {
        m_bTransfer = 0;
        MLMessageBox(177002, "File Request Failed.", MB_OK);
        return;
    }
    m_pHttp = std::make_unique<CHttpDownload>();
    m_pHttp->SetRequest(GetSafeHwnd(), m_strCurrentFile, m_pSession, WM_TRANSFER_DONE, m_strUserName, m_strPassword);
    // Zero means the transfer has started; its end is announced later by WM_TRANSFER_DONE. On
    // failure the client is dropped, so OnTimer and WindowProc find none to ask.
    if (m_pHttp->Start(m_strCurrentAddress) == 0) {
        m_nService = 1;
        m_bTransfer = 1;
        return;
    }
    m_pHttp.reset();
    m_bTransfer = 0;
    MLMessageBox(177002, "File Request Failed.", MB_OK);
}

void CAutoUpdateDlg::StartFtp()
{
    if (!OpenSession()) {
        m_bTransfer = 0;
        return;
    }
    if (m_strCurrentFile.empty()) {
        m_bTransfer = 0;
        MLMessageBox(177001, "FTP File Request Failed.", MB_OK);
        return;
    }
    if (!m_pFtp)
        m_pFtp = std::make_unique<CFtpDownload>();
    m_pFtp->SetRequest(GetSafeHwnd(), m_strCurrentFile, m_pSession, WM_TRANSFER_DONE, m_strUserName, m_strPassword);
    // The same client object type is told its direction here, before Start.
    m_pFtp->m_bDownload = TRUE;
    if (m_pFtp->Start(m_strCurrentAddress) == 0) {
        m_nService = 0;
        m_bTransfer = 1;
        return;
    }
    m_pFtp.reset();
    m_bTransfer = 0;
    MLMessageBox(177001, "FTP File Request Failed.", MB_OK);
}

void CAutoUpdateDlg::ShowProgress(int done, int total)
{
    SetItemText(kProgressLabel, FormatText("%s of %s", FormatThousands(std::to_string(done)).c_str(),
                                           FormatThousands(std::to_string(total)).c_str()));
    SetPos(kProgress, PercentDone(done, total));
    const long long elapsed = static_cast<long long>(std::time(nullptr)) - m_nStartTime;
    SetItemText(kTimeLeft, FormatDuration(EstimateTimeLeft(total, done, static_cast<int32_t>(elapsed))));
}

void CAutoUpdateDlg::OnTimer(UINT_PTR id)
{
    if (id != kProgressTimer)
        return;
    // The count is 1 for a lone tick. While WindowProc handles a finished transfer it already
    // holds 1, so a tick that arrives during one of its message boxes makes it 2 and shows
    // nothing. The decrement below must run in either case.
    if (++m_nBusy <= 1 && m_bTransfer) {
        if (m_nService == 1 && m_pHttp && m_pHttp->GetState() == CTransferClient::kTransferring)
            ShowProgress(m_pHttp->GetBytesDone(), m_pHttp->GetTotal());
        else if (m_pFtp && m_pFtp->GetState() == CTransferClient::kTransferring)
            ShowProgress(m_pFtp->GetBytesDone(), m_pFtp->GetTotal());
    }
    --m_nBusy;
}

LRESULT CAutoUpdateDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_TRANSFER_DONE)
        return CDialogLogic::WindowProc(message, wParam, lParam);
    ++m_nBusy;
    SetItemText(kUrlLabel, std::string());
    bool failed = false;
    std::string failure;
    UINT failureId = 0;
    for (CTransferClient* client : {static_cast<CTransferClient*>(m_pHttp.get()), static_cast<CTransferClient*>(m_pFtp.get())}) {
        if (!client)
            continue;
        // The client is joined before its result is read, and the results are copied out because
        // the clients are destroyed before the messages are shown.
        client->Join();
        ShowProgress(client->GetBytesDone(), client->GetTotal());
        failed = client->GetResult() != 0;
        failure = client->GetFailureText();
        failureId = client->GetFailureId();
    }
    m_pHttp.reset();
    m_pFtp.reset();
    m_bTransfer = 0;
    if (g_nUpdateState == 1) {
        // State 2 is set first because both CheckFailed and EvaluateUpdate may put it back to 0.
        g_nUpdateState = 2;
        if (failed) {
            CheckFailed(failure);
        } else if (EvaluateUpdate()) {
            EnableItem(kCheck, false);
        }
        // Puts the progress display back to its start, 0 of 100, once the step is over.
        ShowProgress(0, 100);
    } else if (g_nUpdateState == 3) {
        if (failed) {
            // The installer did not arrive: the download can be tried again.
            g_nUpdateState = 2;
            EnableItem(kDownload, true);
            // A failure with an id of its own is shown with its own text; without one, a general
            // message goes in front of the text.
            MLMessageBox(failureId ? failureId : 285046,
                         failureId ? failure : "The update could not be downloaded.\n" + failure, MB_ICONSTOP);
        } else {
            g_nUpdateState = 4;
            EnableItem(kDownload, false);
            EnableItem(kInstall, true);
        }
        ShowProgress(0, 100);
    }
    --m_nBusy;
    return 0;
}

void CAutoUpdateDlg::CheckFailed(const std::string& why)
{
    g_nUpdateState = 0;
    EnableItem(kCheck, true);
    EnableItem(kDownload, false);
    MLMessageBox(285043, why.empty() ? "The update information could not be fetched."
                                     : "The update information could not be fetched.\n" + why,
                 MB_ICONEXCLAMATION);
}

int CAutoUpdateDlg::EvaluateUpdate()
{
    std::vector<std::string> lines;
    m_records.clear();
    // The chosen entry is picked from m_records, so it is cleared with them and must not be used
    // after they change.
    m_pChosenEntry = nullptr;
    std::error_code error;
    // The size is tested before a line is read. A missing, unreadable or oversized file leaves the
    // records empty, at most 1048576 bytes being accepted.
    const uintmax_t size = std::filesystem::file_size(m_strDescriptionFile, error);
    if (!error && size <= kMaxDescriptionBytes && ReadTextFileLines(m_strDescriptionFile, &lines))
        m_records = ParseUpdateDescription(lines);
    m_pChosenEntry = FindProductEntry(m_records);
    if (!m_pChosenEntry) {
        g_nUpdateState = 0;
        EnableItem(kCheck, true);
        EnableItem(kDownload, false);
        MLMessageBox(285044, "The update information names no version of this program.", MB_ICONEXCLAMATION);
        return 0;
    }
    m_strInstallerAddress = m_pChosenEntry->m_strUpdateUrl;
    m_strDetailsAddress = m_pChosenEntry->m_strUpdateDetails;
    // The temporary file is made at the first usable check and reused by later ones in the same
    // dialog.
    if (m_strInstallerFile.empty())
        m_strInstallerFile = MakeTemporaryFile(".exe");
    m_installedVersion = CVersionNumber();
    m_installedVersion.Parse(m_strInstalledVersion);
    m_offeredVersion = CVersionNumber();
    m_offeredVersion.Parse(m_pChosenEntry->m_strVersion);
    // Both tests must hold: the entry must cover the installed version, and the offer must be
    // newer. With 2.1 installed, an offer of 2.2 enables the download, while 2.1 leads to the
    // message below and closes the dialog.
    if (m_installedVersion.Matches(m_pChosenEntry->m_strUpdateFrom) && m_installedVersion.IsOlderThan(m_offeredVersion)) {
        EnableItem(kDownload, true);
        std::string question = "An update is available.\n";
        if (!m_strDetailsAddress.empty())
            question += QuoteCourseText(m_strDetailsAddress) + "\n";
        question += "Do you want to view the details?";
        if (MLMessageBox(285040, question, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // Only a web page is opened; the description may name anything.
            if (IsWebAddress(m_strDetailsAddress))
                ShellExecuteFile(m_strDetailsAddress.c_str(), SW_SHOWMAXIMIZED);
        }
        return 1;
    }
    MLMessageBox(285041, "Your software is up to date.", MB_OK);
    EndDialog(IDOK);
    return 1;
}

void CAutoUpdateDlg::OnInstallUpdate()
{
    const std::string folder = DownloadDirectory();
    const std::string placed =
        folder.empty() ? std::string()
                       : PlaceDownloadedFile(m_strInstallerFile, folder, SanitizedDownloadName(m_strInstallerAddress));
    // Returning here leaves the Install button enabled, so saving can be tried again.
    if (placed.empty()) {
        MLMessageBox(285045, "The update could not be saved in your download folder.", MB_ICONSTOP);
        return;
    }
    m_strPlacedInstaller = placed;
    MLMessageBoxF(285042, MB_ICONEXCLAMATION,
                  "The update was saved as\n%s\n\nIt was not started. Close Corvanta before you install it.",
                  QuoteDiskName(placed).c_str());
    EnableItem(kInstall, false);
    EndDialog(IDOK);
}

void CAutoUpdateDlg::OnCancel()
{
    // Both clients are told to stop before either is waited for, so one need not finish before the
    // other hears of it.
    if (m_pHttp)
        m_pHttp->Cancel();
    if (m_pFtp)
        m_pFtp->Cancel();
    if (m_pHttp)
        m_pHttp->Join();
    if (m_pFtp)
        m_pFtp->Join();
    EndDialog(IDCANCEL);
}

void CAutoUpdateDlg::OnDialogClosing()
{
    // The timer stops first, then a client still at work is cancelled and joined, since it was
    // given this dialog's window handle to report to.
    KillTimer(kProgressTimer);
    if (m_pHttp) {
        m_pHttp->Cancel();
        m_pHttp->Join();
    }
    if (m_pFtp) {
        m_pFtp->Cancel();
        m_pFtp->Join();
    }
}
