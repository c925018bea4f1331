// Posting a score to a web page: the request the server expects (the learner's user name and
// password, the task, the points and the percentage in the query, and the same address text as
// the body), and the server's answer page cut down to its caption and lines. The address with
// its query is never traced or shown: where it is shown, the password reads "********".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

// Every byte but letters, digits and "-", "_", ".", "~" as "%XX".
std::string PercentEncodeQueryValue(const std::string& value);

// The values of the login fields captioned (in upper case) exactly "USERNAME" and "PASSWORD";
// the last of each wins.
void FindPostLogin(const std::vector<std::string>& captions, const std::vector<std::string>& values,
                   std::string& userName, std::string& password);

// "%s?UserName=%s&Password=%s&TaskID=%s&Points=%lld&Percentage=%0.2f": the points in full, never
// wrapped into a number below zero.
std::string BuildPostAddress(const std::string& address, const std::string& userName, const std::string& password,
                             const std::string& taskId, int64_t points, double score);

// The posting step of a report: 231006/231007 when a field is missing, else PostScoreToServer.
// TRUE when the score was posted.
BOOL PostScoreReport(const std::vector<std::string>& captions, const std::vector<std::string>& values,
                     const std::string& title, int64_t points, double score, const std::string& postAddress);

// Sends the posting request and shows the server's answer; FALSE (with a message) when the
// address does not parse, the server cannot be reached, or it answers outside 200-299.
BOOL PostScoreToServer(const std::string& address);

// The answer page's caption (the text between the first <H1> and </H1>, else the whole reply)
// and message (the lines between the heading and </BODY>, each <BR> a line feed).
void CutPostReply(const std::string& reply, std::string& caption, std::string& message);

// Shows the answer page in a box with the information icon.
void ShowPostReply(const std::string& reply);
