// Test support: a zip archive whose one entry's compressed data ends before the size the
// archive gives the entry, as a damaged simulation archive holds it. The archive library
// reads such an entry to the end of its data without an error and checks no checksum then.
#pragma once

#include <string>
#include <vector>

#include <zip.h>
#include <zlib.h>

namespace corvanta::testing {

inline bool WriteZipWithCutEntry(const std::string& path, const std::string& name, const std::string& text,
                                 unsigned long claimedSize)
{
    std::vector<unsigned char> packed(text.size() + 64);
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    const bool deflated = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!deflated || !zip)
        return false;
    zip_fileinfo info{};
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    const bool written =
        zipOpenNewFileInZip2_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 1, 0) == ZIP_OK &&
        zipWriteInFileInZip(zip, packed.data(), static_cast<unsigned>(packed.size())) == ZIP_OK &&
        zipCloseFileInZipRaw64(zip, claimedSize, crc) == ZIP_OK;
    return zipClose(zip, nullptr) == ZIP_OK && written;
}

} // namespace corvanta::testing
