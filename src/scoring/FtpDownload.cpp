/*
 * Moves one file between the local disk and an FTP server through libcurl. Start checks the
 * address, opens the local side on the caller's thread and starts the worker. Run then prepares
 * the curl handle and blocks in EasyPerform, which calls WriteCallback for a download or
 * ReadCallback for an upload. Both callbacks get the object as their client pointer and share the
 * descriptor, the state and the byte counts with Run. A download ends in FinishPartFile, an upload
 * through a temporary name in rename commands sent to the server.
 */
#include "scoring/FtpDownload.h"

#include "scoring/CurlLibrary.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <cstring>

#include "scoring/InternetSession.h"
#include "storage/ProgramSettings.h"

namespace {

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_library::SlistFreeAll(list); }
};

// Quote commands name a file with no line break in it, or the server would read two commands.
bool SafeFtpName(const std::string& name)
{
    // The NUL needs its own search because the set of line breaks is a C string and ends before
    // one. A name with a NUL would be cut short when the commands pass through c_str().
    return !name.empty() && name.find_first_of("\r\n", 0) == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

CFtpDownload::CFtpDownload() : CTransferClient("anonymous", g_ScoringFtpAnonymousPassword.GetValue()) {}

CFtpDownload::~CFtpDownload()
{
    // The worker runs this class's Run and callbacks, so it has to be finished here, while the
    // derived part of the object still exists.
    Cancel();
    Join();
}

std::string CFtpDownload::TemporaryName(const std::string& remoteName)
{
    // Only the last dot counts: "unit.1.scr" gives "unit.1.tmp", and "unit" without a dot gives
    // "unit.tmp".
    const size_t dot = remoteName.rfind('.');
    return (dot == std::string::npos ? remoteName : remoteName.substr(0, dot)) + ".tmp";
}

int CFtpDownload::Start(const std::string& address)
{
    m_nBytesDone = 0;
    m_nTotal = -1;
    m_bCancel = false;
    TransferUrl url;
    if (!SplitTransferUrl(address, url) || url.scheme != "ftp") {
        Fail(0, "Error: Can only use URLs beginning with Ftp://");
        return 1;
    }
    if (!m_pSession)
        return 0;
    if (m_bDownload) {
        if (!CreatePartFile())
            return 2;
    } else {
        m_fdLocal = ::open(m_strLocalPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fdLocal < 0)
            return 2;
    }
    // What Run reads has to be set before the worker starts.
    m_strAddress = address;
    m_bWriteFailed = false;
    StartWorker();
    return 0;
}

// libcurl takes a return value other than the length it passed as a failure and ends the transfer,
// so 0 stops it here.
size_t CFtpDownload::WriteCallback(char* data, size_t size, size_t count, void* client)
{
    auto* self = static_cast<CFtpDownload*>(client);
    const size_t length = size * count;
    if (self->Cancelled())
        return 0;
    // Any state but kTransferring marks the first block, so this is done once per transfer. Sizes
    // above INT_MAX are held at INT_MAX, and an unknown size leaves the total at -1.
    if (self->m_nState != kTransferring) {
        // The size the server gave before the data came is the total.
        curl_off_t total = -1;
        curl_library::EasyGetinfo(self->m_pCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        if (total >= 0)
            self->m_nTotal = total > INT_MAX ? INT_MAX : static_cast<int>(total);
        self->m_nState = kTransferring;
        self->m_nBytesDone = 0;
    }
    size_t written = 0;
    // write may take fewer bytes than offered, so the loop goes on from the first byte not yet
    // written.
    while (written < length) {
        const ssize_t n = ::write(self->m_fdLocal, data + written, length - written);
        if (n <= 0) {
            // Tells Run that the reason is already reported, so that curl's general write error
            // does not replace it.
            self->m_bWriteFailed = true;
            self->Fail(0, std::string("Cannot write the file: ") + std::strerror(errno));
            return 0;
        }
        written += static_cast<size_t>(n);
    }
    self->AddBytes(length);
    return length;
}

size_t CFtpDownload::ReadCallback(char* data, size_t size, size_t count, void* client)
{
    auto* self = static_cast<CFtpDownload*>(client);
    if (self->Cancelled())
        return CURL_READFUNC_ABORT;
    if (self->m_nState != kTransferring) {
        self->m_nState = kTransferring;
        self->m_nBytesDone = 0;
    }
    // The block passes through m_buffer, so it may exceed neither that buffer nor the room curl
    // offers.
    const size_t wanted = std::min(size * count, self->m_buffer.size());
    const ssize_t n = ::read(self->m_fdLocal, self->m_buffer.data(), wanted);
    if (n < 0) {
        self->Fail(0, std::string("Cannot read the file: ") + std::strerror(errno));
        return CURL_READFUNC_ABORT;
    }
    std::memcpy(data, self->m_buffer.data(), static_cast<size_t>(n));
    self->AddBytes(static_cast<size_t>(n));
    // At the end of the file n is 0, which tells libcurl that the upload is complete.
    return static_cast<size_t>(n);
}

int CFtpDownload::Run()
{
    // Leaves kTransferring behind if an earlier transfer ended there; otherwise the callbacks
    // would not recognise their first block.
    m_nState = kConnecting;
    TransferUrl url;
    SplitTransferUrl(m_strAddress, url);
    const std::string remoteName = LastPathComponent(url.object);
    std::string address = m_strAddress;
    // libcurl keeps only the pointers to these lists, so they must live until the handle is
    // cleaned up.
    std::unique_ptr<curl_slist, SlistDeleter> before;
    std::unique_ptr<curl_slist, SlistDeleter> after;
    if (!m_bDownload) {
        struct stat status{};
        if (::fstat(m_fdLocal, &status) != 0) {
            Fail(0, "Cannot find file: " + m_strLocalPath);
            return 1;
        }
        m_nTotal = status.st_size > INT_MAX ? INT_MAX : static_cast<int>(status.st_size);
        if (m_bUseTempName) {
            if (!SafeFtpName(remoteName)) {
                Fail(0, "Invalid Network File.");
                return 1;
            }
            const std::string temporary = TemporaryName(remoteName);
            address = m_strAddress.substr(0, m_strAddress.size() - remoteName.size()) + temporary;
            // A temporary file left by an earlier upload goes first; the target is replaced
            // only after the whole file arrived under the temporary name.
            before.reset(curl_library::SlistAppend(nullptr, ("*DELE " + temporary).c_str()));
            // The asterisk lets libcurl go on when the command fails, as it does when there is no
            // old file to delete. RNFR and RNTO carry none, so a failed rename fails the upload.
            // RNTO must directly follow RNFR.
            curl_slist* list = curl_library::SlistAppend(nullptr, ("*DELE " + remoteName).c_str());
            list = curl_library::SlistAppend(list, ("RNFR " + temporary).c_str());
            list = curl_library::SlistAppend(list, ("RNTO " + remoteName).c_str());
            after.reset(list);
        }
    }
    CURL* curl = curl_library::EasyInit();
    if (!curl) {
        Fail(0, "The transfer could not be prepared.");
        if (m_bDownload)
            FinishPartFile(false);
        return 1;
    }
    m_pCurl = curl;
    // curl writes into this buffer during the transfer, so it has to outlive the handle.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    PrepareEasy(curl, address, "ftp");
    curl_library::EasySetopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_library::EasySetopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
    if (m_bDownload) {
        curl_library::EasySetopt(curl, CURLOPT_WRITEFUNCTION, &CFtpDownload::WriteCallback);
        curl_library::EasySetopt(curl, CURLOPT_WRITEDATA, this);
    } else {
        curl_library::EasySetopt(curl, CURLOPT_UPLOAD, 1L);
        curl_library::EasySetopt(curl, CURLOPT_READFUNCTION, &CFtpDownload::ReadCallback);
        curl_library::EasySetopt(curl, CURLOPT_READDATA, this);
        curl_library::EasySetopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(m_nTotal.load()));
        curl_library::EasySetopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, static_cast<long>(kBlockSize));
        if (before)
            curl_library::EasySetopt(curl, CURLOPT_PREQUOTE, before.get());
        if (after)
            curl_library::EasySetopt(curl, CURLOPT_POSTQUOTE, after.get());
    }
    m_nState = kOpening;
    const CURLcode code = curl_library::EasyPerform(curl);
    // An empty file may bring no call of WriteCallback, which leaves the total unset; it is asked
    // for here, before the handle goes.
    if (m_bDownload && m_nTotal < 0) {
        curl_off_t size = -1;
        curl_library::EasyGetinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        if (size >= 0)
            m_nTotal = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    }
    curl_library::EasyCleanup(curl);
    m_pCurl = nullptr;
    int result = 1;
    // Comes first because a cancelled callback makes curl return an error too, and that error is
    // not to be reported as a failure.
    if (Cancelled()) {
        result = 1;
    } else if (code == CURLE_OK) {
        result = 0;
    } else if (!m_bWriteFailed) {
        switch (code) {
        case CURLE_LOGIN_DENIED:
            Fail(0, "The FTP server refused the user name or password.");
            break;
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_UPLOAD_FAILED:
            Fail(0, "Cannot Open Ftp File.\n" + LibraryFailureText(code, errorBuffer));
            break;
        default:
            Fail(0, LibraryFailureText(code, errorBuffer));
            break;
        }
    }
    if (m_bDownload) {
        // A download whose bytes all came still counts as failed when its part file cannot be put
        // in place.
        if (result == 0 && !FinishPartFile(true)) {
            Fail(0, "The downloaded file could not be put in place.");
            result = 1;
        } else if (result != 0) {
            FinishPartFile(false);
        }
    } else if (m_fdLocal >= 0) {
        ::close(m_fdLocal);
        m_fdLocal = -1;
    }
    return result;
}
