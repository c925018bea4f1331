// Feeds arbitrary bytes to the cutting of a score server's answer page into its caption and
// message, and to the shown form of an address.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scoring/InternetSession.h"
#include "scoring/ScorePosting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    std::string caption;
    std::string message;
    CutPostReply(reply, caption, message);
    DisplayAddress(reply);
    TransferUrl url;
    SplitTransferUrl(reply, url);
    return 0;
}
