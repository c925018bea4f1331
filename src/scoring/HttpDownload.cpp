/*
 * Fetches one web address into a local file through libcurl. Start checks the scheme, makes the
 * part file and starts the worker, whose Run blocks in EasyPerform. During that call
 * HeaderCallback follows the header lines and lets CheckStatus judge the answer at the empty line;
 * WriteCallback then stores the body. The callbacks leave their outcome in m_bStatusRefused and
 * m_bWriteFailed, from which Run decides whether a message is still due and whether the part file
 * is kept.
 */
#include "scoring/HttpDownload.h"

#include "scoring/CurlLibrary.h"
#include <unistd.h>

#include <climits>
#include <cstring>

#include "scoring/InternetSession.h"
#include "storage/MessageBox.h"

CHttpDownload::CHttpDownload() : CTransferClient(std::string(), std::string()) {}

CHttpDownload::~CHttpDownload()
{
    // The worker uses this class's Run and members, so it must have ended before they are
    // destroyed.
    Cancel();
    Join();
}

int CHttpDownload::Start(const std::string& address)
{
    m_nBytesDone = 0;
    m_nTotal = -1;
    m_bCancel = false;
    TransferUrl url;
    if (!SplitTransferUrl(address, url) || (url.scheme != "http" && url.scheme != "https")) {
        MLMessageBox(176001, "Error: Can only use URLs beginning with http://", MB_ICONSTOP);
        return 1;
    }
    if (!m_pSession)
        return 0;
    if (!CreatePartFile())
        return 2;
    m_strAddress = address;
    // Both flags are cleared before the worker starts, or a failure of an earlier transfer would
    // silence the message of this one.
    m_bStatusRefused = false;
    m_bWriteFailed = false;
    StartWorker();
    return 0;
}

// Single codes are looked up before the ranges, so 404 gives 176009 with its own text, while 406
// has no row and gives 176018 with "Http Request Error: 406". A 502 gives 176019 in the same way.
// The text is left untouched when the status passes, and a null pointer is allowed for callers
// that want only the number.
UINT CHttpDownload::CheckStatus(long status, std::string* text)
{
    struct Row {
        long status;
        UINT id;
        const char* text;
    };
    static const Row rows[] = {
        {301, 176003, "Http Error: Object permanently moved."},
        {302, 176004, "Http Error: Object temporarily moved."},
        // A redirection is not followed, and its body is not the file asked for.
        {303, 176002, "Redirected"},
        {400, 176005, "Http Error: Server returned error: Unintelligble request."},
        {401, 176006, "Http Error: Access Denied."},
        {402, 176007, "Http Error: Payment Required."},
        {403, 176008, "Http Error: Request Forbidden."},
        {404, 176009, "Http Error: Requested URL not found."},
        {405, 176010, "Http Error: Server does not support requested method."},
        {407, 176011, "Http Error: Proxy authentication required."},
        {408, 176012, "Http Error: Server timed out waiting for request."},
        {410, 176013, "Http Error: Resource is no longer available."},
        {500, 176014, "Http Error 500: Unknown server error"},
        {503, 176015, "Http Error 503: Server Capacity Reached."},
        {504, 176016, "Http Error 504: Gateway Timed Out."},
    };
    if (status >= 200 && status <= 299)
        return 0;
    for (const Row& row : rows) {
        if (row.status == status) {
            if (text)
                *text = row.text;
            return row.id;
        }
    }
    // Any other 4xx (406 among them: the body is not what was asked for) and 5xx fail too.
    if (status >= 400 && status <= 499) {
        if (text)
            *text = FormatText("Http Request Error: %u", static_cast<unsigned>(status));
        return 176018;
    }
    if (status >= 500 && status <= 599) {
        if (text)
            *text = FormatText("Http Server Error: %u", static_cast<unsigned>(status));
        return 176019;
    }
    return 0;
}

// libcurl calls this once for each header line. Returning something other than the length ends the
// transfer, which is how a cancel or a refused status keeps the body from being read.
size_t CHttpDownload::HeaderCallback(char* data, size_t size, size_t count, void* client)
{
    auto* self = static_cast<CHttpDownload*>(client);
    const size_t length = size * count;
    if (self->Cancelled())
        return 0;
    // The state is only ever raised here, which relies on the order of the state values.
    if (self->m_nState < kReadingHeaders)
        self->m_nState = kReadingHeaders;
    // The empty line ends the headers: the status is known and decides whether the body counts.
    if (length <= 2 && (length == 0 || data[0] == '\r' || data[0] == '\n')) {
        long status = 0;
        curl_library::EasyGetinfo(self->m_pCurl, CURLINFO_RESPONSE_CODE, &status);
        // An interim answer such as 100 ends with an empty line of its own, so its headers must
        // not be taken for the real ones.
        if (status >= 100 && status < 200)
            return length; // an interim answer; the real one follows
        std::string text;
        if (const UINT id = CheckStatus(status, &text)) {
            self->Fail(id, text);
            // Marks the failure as reported; the abort that follows reaches Run as a curl error
            // and would otherwise bring a second message.
            self->m_bStatusRefused = true;
            return 0;
        }
        curl_off_t contentLength = -1;
        curl_library::EasyGetinfo(self->m_pCurl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
        // The total stays -1 when the server names no length; a length of 5,000,000,000 is held at
        // 2,147,483,647 to fit the int.
        self->m_nTotal = contentLength < 0 ? -1 : contentLength > INT_MAX ? INT_MAX : static_cast<int>(contentLength);
        self->m_nBytesDone = 0;
        self->m_nState = kTransferring;
    }
    return length;
}

size_t CHttpDownload::WriteCallback(char* data, size_t size, size_t count, void* client)
{
    auto* self = static_cast<CHttpDownload*>(client);
    const size_t length = size * count;
    if (self->Cancelled())
        return 0;
    size_t written = 0;
    // A short write is continued: if 10,000 of 16,384 bytes are taken, the next call offers the
    // remaining 6,384.
    while (written < length) {
        const ssize_t n = ::write(self->m_fdLocal, data + written, length - written);
        if (n <= 0) {
            self->m_bWriteFailed = true;
            self->Fail(0, std::string("Cannot write the file: ") + std::strerror(errno));
            return 0;
        }
        written += static_cast<size_t>(n);
    }
    self->AddBytes(length);
    return length;
}

int CHttpDownload::Run()
{
    m_nState = kConnecting;
    CURL* curl = curl_library::EasyInit();
    if (!curl) {
        Fail(0, "The transfer could not be prepared.");
        // Start has already made the part file, so it has to be given up on this path too.
        FinishPartFile(false);
        return 1;
    }
    m_pCurl = curl;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    PrepareEasy(curl, m_strAddress, "http,https");
    curl_library::EasySetopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_library::EasySetopt(curl, CURLOPT_HTTPGET, 1L);
    curl_library::EasySetopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    // With redirections not followed, a 301 or 302 arrives at HeaderCallback and is refused there
    // with its own text.
    curl_library::EasySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_library::EasySetopt(curl, CURLOPT_HEADERFUNCTION, &CHttpDownload::HeaderCallback);
    curl_library::EasySetopt(curl, CURLOPT_HEADERDATA, this);
    curl_library::EasySetopt(curl, CURLOPT_WRITEFUNCTION, &CHttpDownload::WriteCallback);
    curl_library::EasySetopt(curl, CURLOPT_WRITEDATA, this);
    m_nState = kSending;
    const CURLcode code = curl_library::EasyPerform(curl);
    curl_library::EasyCleanup(curl);
    m_pCurl = nullptr;
    int result = 1;
    // A cancel counts before everything else: it shows no message, and even a complete body is
    // then discarded.
    if (Cancelled()) {
        result = 1;
    } else if (code == CURLE_OK && !m_bStatusRefused) {
        result = 0;
    } else if (!m_bStatusRefused && !m_bWriteFailed) {
        Fail(0, LibraryFailureText(code, errorBuffer));
    }
    // The part file is settled once on each path, kept after success and given up after failure.
    if (result == 0 && !FinishPartFile(true)) {
        Fail(0, "The downloaded file could not be put in place.");
        result = 1;
    } else if (result != 0) {
        FinishPartFile(false);
    }
    return result;
}
