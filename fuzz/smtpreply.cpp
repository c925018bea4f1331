// Feeds arbitrary bytes to the SMTP reply reader as a server would send them, in pieces of every
// size the first byte chooses, and reads the code and the forward path of what it gathered.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "scoring/SmtpSocket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    SmtpReplyReader reader;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t take = std::min(piece, bytes.size() - at);
        const std::string chunk = bytes.substr(at, take);
        if (reader.Feed(chunk.data(), chunk.size()) != SmtpReplyReader::Status::More) {
            reader.Code();
            SmtpReplyText(reader.Code());
            reader.Reset();
        }
        at += take;
    }
    SmtpReplyCode(reader.Text());
    PrepareMailText(bytes);
    HoldsLineBreak(bytes);
    QuoteMimeParameter(bytes);
    return 0;
}
