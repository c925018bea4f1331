// Test support: reads back what a PDF printer wrote, as far as tests check it: the pages, their
// paper size and where each picture went. Only for the files our own printers write (cairo's
// layout), not a PDF reader.
#pragma once

#include <fstream>
#include <iterator>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

namespace corvanta::testing {

struct PdfPicture {
    // Points from the top-left corner of the sheet.
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

struct PdfPage {
    double width = 0; // points
    double height = 0;
    std::vector<PdfPicture> pictures;
};

inline std::string InflatePdfStream(const std::string& packed)
{
    std::string out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return out;
}

// The numbers just before position end, as "a b c d e f" before " cm"; empty when they are not
// all numbers.
inline std::vector<double> NumbersBefore(const std::string& text, size_t end, size_t count)
{
    std::vector<double> numbers(count);
    size_t position = end;
    for (size_t i = count; i-- > 0;) {
        while (position > 0 && text[position - 1] == ' ')
            --position;
        size_t start = position;
        while (start > 0 && (std::isdigit(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '.' ||
                             text[start - 1] == '-'))
            --start;
        if (start == position)
            return {};
        numbers[i] = std::stod(text.substr(start, position - start));
        position = start;
    }
    return numbers;
}

// The pages in file order; none when the file cannot be read.
inline std::vector<PdfPage> ReadPdfPages(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<PdfPage> pages;
    // Each page object names its paper; the page contents come in the same order.
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
        if (pdf.compare(at, 12, "/Type /Pages") == 0)
            continue;
        const size_t box = pdf.find("/MediaBox [", at);
        if (box == std::string::npos)
            break;
        std::istringstream numbers(pdf.substr(box + 11, 64));
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        numbers >> x0 >> y0 >> x1 >> y1;
        PdfPage page;
        page.width = x1 - x0;
        page.height = y1 - y0;
        pages.push_back(page);
    }
    size_t contents = 0;
    for (size_t at = pdf.find("stream"); at != std::string::npos; at = pdf.find("stream", at + 1)) {
        // "stream" after a dictionary, not the end of "endstream".
        if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0)
            continue;
        const size_t dictionaryEnd = pdf.rfind(">>", at);
        const size_t dictionaryStart = dictionaryEnd == std::string::npos ? std::string::npos : pdf.rfind("<<", dictionaryEnd);
        if (dictionaryStart == std::string::npos)
            continue;
        const std::string dictionary = pdf.substr(dictionaryStart, dictionaryEnd - dictionaryStart);
        size_t start = at + 6;
        if (start < pdf.size() && pdf[start] == '\r')
            ++start;
        if (start < pdf.size() && pdf[start] == '\n')
            ++start;
        const size_t stop = pdf.find("endstream", start);
        if (stop == std::string::npos)
            break;
        std::string body = pdf.substr(start, stop - start);
        if (dictionary.find("/FlateDecode") != std::string::npos)
            body = InflatePdfStream(body);
        // A page's contents start by turning the sheet upside down.
        if (body.compare(0, 9, "1 0 0 -1 ") != 0 || dictionary.find("/Subtype") != std::string::npos)
            continue;
        if (contents >= pages.size())
            break;
        PdfPage& page = pages[contents++];
        for (size_t cm = body.find(" cm\n"); cm != std::string::npos; cm = body.find(" cm\n", cm + 1)) {
            const size_t next = cm + 4;
            const size_t lineEnd = body.find('\n', next);
            const std::string line = body.substr(next, lineEnd == std::string::npos ? std::string::npos : lineEnd - next);
            if (line.size() < 3 || line.compare(line.size() - 3, 3, " Do") != 0)
                continue;
            const std::vector<double> m = NumbersBefore(body, cm, 6);
            if (m.empty() || m[1] != 0 || m[2] != 0)
                continue;
            // The unit square mapped by (a, d, e, f) under the flip y' = height - y.
            PdfPicture picture;
            picture.left = m[0] >= 0 ? m[4] : m[4] + m[0];
            picture.width = m[0] >= 0 ? m[0] : -m[0];
            picture.top = m[3] < 0 ? m[5] + m[3] : m[5];
            picture.height = m[3] < 0 ? -m[3] : m[3];
            page.pictures.push_back(picture);
        }
    }
    return pages;
}

} // namespace corvanta::testing
