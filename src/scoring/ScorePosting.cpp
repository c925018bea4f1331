/*
 * Posts a score as a web form request and shows the server's answer page in a box. PostScoreReport
 * picks the user name and password out of the login fields, BuildPostAddress puts them with the
 * score into a query, and PostScoreToServer sends that address through libcurl, both as URL and as
 * body. A failure on the way shows a box and returns FALSE; a status from 200 to 299 leads to
 * ShowPostReply, which cuts the page to caption and lines with CutPostReply.
 */
#include "scoring/ScorePosting.h"

#include "scoring/CurlLibrary.h"

#include <cctype>

#include "platform/TextEncoding.h"
#include "scoring/HttpDownload.h"
#include "scoring/InternetSession.h"
#include "storage/MessageBox.h"
#include "storage/TraceClient.h"

namespace {

// Answers are the server's text: shown with their control characters written out (line feeds
// kept) and cut, so a page cannot flood the box.
constexpr size_t kMostShown = 4000;

// toupper is undefined for negative values, so each char passes through unsigned char first.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Shown(const std::string& text)
{
    // Escaping comes before the cut, so the limit counts the characters really shown, plus three
    // for the dots.
    std::string shown = platform::EscapeControlCharacters(text, true);
    if (shown.size() > kMostShown)
        shown = shown.substr(0, kMostShown) + "...";
    return shown;
}

// Called by libcurl for each block received. Returning fewer bytes than were given makes libcurl
// end the transfer with a write error, so a reply beyond 1 MiB is reported as a failed post.
size_t CollectReply(char* data, size_t size, size_t count, void* reply)
{
    auto* text = static_cast<std::string*>(reply);
    const size_t length = size * count;
    // An answer page is small; a server sending without end is cut off.
    if (text->size() + length > 1024 * 1024)
        return 0;
    text->append(data, length);
    return length;
}

} // namespace

std::string PercentEncodeQueryValue(const std::string& value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps c >> 4 between 0 and 15 for bytes above 127. A blank, 0x20, becomes
    // "%20", and a UTF-8 letter of two bytes becomes two such groups.
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void FindPostLogin(const std::vector<std::string>& captions, const std::vector<std::string>& values,
                   std::string& userName, std::string& password)
{
    // Both results are cleared first, so an empty string afterwards means that the field was
    // missing or left empty; the caller does not tell these apart.
    userName.clear();
    password.clear();
    // Lists of unequal length are read only as far as the shorter one.
    for (size_t i = 0; i < captions.size() && i < values.size(); ++i) {
        const std::string caption = Upper(captions[i]);
        if (caption == "PASSWORD")
            password = values[i];
        else if (caption == "USERNAME")
            userName = values[i];
    }
}

std::string BuildPostAddress(const std::string& address, const std::string& userName, const std::string& password,
                             const std::string& taskId, int64_t points, double score)
{
    // The percentage is rounded to two places: 66.6666 is sent as 66.67. The address itself goes
    // in unencoded, as it must remain a URL.
    return FormatText("%s?UserName=%s&Password=%s&TaskID=%s&Points=%lld&Percentage=%0.2f", address.c_str(),
                      PercentEncodeQueryValue(userName).c_str(), PercentEncodeQueryValue(password).c_str(),
                      PercentEncodeQueryValue(taskId).c_str(), static_cast<long long>(points), score);
}

BOOL PostScoreReport(const std::vector<std::string>& captions, const std::vector<std::string>& values,
                     const std::string& title, int64_t points, double score, const std::string& postAddress)
{
    std::string userName;
    std::string password;
    FindPostLogin(captions, values, userName, password);
    if (password.empty())
        MLMessageBox(231006, "Error: Login didn't have a 'Password' field.\nYour score will not be posted.",
                     MB_ICONERROR);
    if (userName.empty())
        MLMessageBox(231007, "Error: Login didn't have a 'UserName' field.\nYour score will not be posted.",
                     MB_ICONERROR);
    // Tested after both messages, so a login lacking both fields shows two boxes before the post
    // is given up.
    if (password.empty() || userName.empty())
        return FALSE;
    return PostScoreToServer(BuildPostAddress(postAddress, userName, password, title, points, score));
}

BOOL PostScoreToServer(const std::string& address)
{
    g_trace.Printf("Score Post: %s", DisplayAddress(address).c_str());
    TransferUrl url;
    if (!SplitTransferUrl(address, url) || (url.scheme != "http" && url.scheme != "https")) {
        MLMessageBox(231013, "Error: Can only use URLs beginning with http://", MB_ICONERROR);
        return FALSE;
    }
    CInternetSession session("Kestrin");
    CURL* curl = curl_library::EasyInit();
    if (!curl) {
        MLMessageBox(231014, "The score could not be posted.", MB_ICONERROR);
        return FALSE;
    }
    std::string reply;
    // Like the reply string, this buffer is handed to libcurl by pointer and must live until the
    // transfer is over.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = curl_library::SlistAppend(nullptr, "Content-Type: application/x-www-form-urlencoded");
    curl_library::EasySetopt(curl, CURLOPT_URL, address.c_str());
    curl_library::EasySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_library::EasySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_library::EasySetopt(curl, CURLOPT_USERAGENT, session.GetAgent().c_str());
    curl_library::EasySetopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // Together with the next line this gives up when less than one byte a second arrives for 60
    // seconds; a slow but steady answer may take longer.
    curl_library::EasySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_library::EasySetopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // A redirect is not followed, so the login is not sent on to another address; its 3xx status
    // is reported as an error further down.
    curl_library::EasySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_library::EasySetopt(curl, CURLOPT_HTTPHEADER, headers);
    // The server reads the whole address text as the body (its old terminating zero is not
    // part of the text).
    curl_library::EasySetopt(curl, CURLOPT_POSTFIELDS, address.c_str());
    // libcurl does not copy the body set above, so address must stay unchanged until EasyPerform
    // returns.
    curl_library::EasySetopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(address.size()));
    curl_library::EasySetopt(curl, CURLOPT_WRITEFUNCTION, &CollectReply);
    curl_library::EasySetopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_library::EasySetopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode code = curl_library::EasyPerform(curl);
    long status = 0;
    // The status belongs to the handle and must be fetched before the cleanup. The header list is
    // freed last, since the handle refers to it.
    curl_library::EasyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_library::EasyCleanup(curl);
    curl_library::SlistFreeAll(headers);
    if (code != CURLE_OK) {
        // libcurl may leave the buffer empty; the general text for the code is used then.
        const std::string why = errorBuffer[0] ? errorBuffer : curl_library::EasyStrerror(code);
        MLMessageBoxF(231015, MB_ICONERROR, "The score could not be posted:\n%s",
                      HideSecrets(why, {url.password}).c_str());
        return FALSE;
    }
    g_trace.Printf("Score Post Status: %ld", status);
    if (status == 401) {
        MLMessageBox(231016, "Request Denied", MB_ICONERROR);
        return FALSE;
    }
    if (status < 200 || status > 299) {
        std::string text;
        // Takes the text from CheckStatus when it fills one in, else a plain line with the number.
        if (!CHttpDownload::CheckStatus(status, &text))
            text = FormatText("Http Error: %ld", status);
        MLMessageBox(231017, "The score was not posted.\n" + text, MB_ICONERROR);
        return FALSE;
    }
    ShowPostReply(reply);
    return TRUE;
}

void CutPostReply(const std::string& reply, std::string& caption, std::string& message)
{
    caption = reply;
    const size_t h1 = reply.find("<H1>");
    if (h1 != std::string::npos) {
        const size_t start = h1 + 4;
        const size_t end = reply.find("</H1>", start);
        caption = reply.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    const size_t bodyEnd = reply.find("</BODY>");
    // Without "</BODY>" the message is the whole reply, tags included, though the caption may
    // already be cut.
    if (bodyEnd == std::string::npos) {
        message = reply;
        return;
    }
    message = reply.substr(0, bodyEnd);
    const size_t body = message.find("<BODY");
    if (body != std::string::npos) {
        const size_t close = message.find('>', body);
        // A tag that is never closed leaves no text to show.
        message = close == std::string::npos ? std::string() : message.substr(close + 1);
    }
    const size_t image = message.find("<IMG");
    if (image != std::string::npos) {
        const size_t close = message.find('>', image);
        message = close == std::string::npos ? std::string() : message.substr(close + 1);
    }
    const size_t br = message.find("<BR>");
    if (br != std::string::npos)
        message = message.substr(br);
    const size_t h1End = message.find("</H1>");
    if (h1End != std::string::npos)
        message = message.substr(h1End + 5);
    size_t at = 0;
    while ((at = message.find("<BR>", at)) != std::string::npos) {
        message.replace(at, 4, "\n");
        // Steps past the line feed just put in, so the search does not start over.
        at += 1;
    }
}

void ShowPostReply(const std::string& reply)
{
    std::string caption;
    std::string message;
    CutPostReply(reply, caption, message);
    // The caption is escaped once more beforehand, without the flag that keeps line feeds, because
    // it may be the whole reply and a title is one line.
    MLMessageBoxCaption(231018, Shown(message), Shown(platform::EscapeControlCharacters(caption)), MB_ICONINFORMATION);
}
