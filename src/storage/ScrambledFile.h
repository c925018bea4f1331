// A disk text file kept unreadable to the eye: a plain header text chosen by the caller, the
// byte 0x1A, a key byte, then every byte XORed with a running byte that becomes the stored byte
// after each step. A file that doesn't start with the expected header reads as plain text, so
// one reader takes both forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/File.h"

class CScrambledFile : public CFile {
public:
    CScrambledFile() = default;

    // With modeCreate: creates the file and, given a header, writes it scrambled from then on.
    // Otherwise opens it and, when it begins with the header, reads it unscrambled.
    BOOL Open(const char* path, UINT openFlags, CFileException* error, uint8_t key,
              const char* header);
    BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override
    {
        return Open(fileName, openFlags, error, 0, nullptr);
    }

    UINT Read(void* buffer, UINT count) override;
    UINT Write(const void* buffer, UINT count) override;
    // One line with its line end; FALSE, with the string empty, at the end of the file.
    BOOL ReadLine(std::string& line);

    bool IsScrambledForReading() const { return m_bReadTransform; }
    bool IsScrambledForWriting() const { return m_bWriteTransform; }

private:
    uint8_t m_byRunning = 0;
    uint8_t m_byLastRaw = 0;
    bool m_bWriteTransform = false;
    bool m_bReadTransform = false;
};

// The transform on bytes in memory: each byte XORed with the running byte, which then becomes
// the stored byte. running starts as the key and carries on from one call to the next.
void ScrambleBytes(uint8_t* bytes, size_t count, uint8_t& running);
void UnscrambleBytes(uint8_t* bytes, size_t count, uint8_t& running);
// The whole file image: the header, 0x1A, the key, then the text scrambled.
std::vector<uint8_t> MakeScrambledImage(const std::string& header, uint8_t key, const std::string& text);
// The text of an image: unscrambled when it begins with the header, 0x1A and a key byte; else
// the bytes as they are (the plain form).
std::string ReadScrambledImage(const std::string& header, const std::vector<uint8_t>& image);

// Convert a file in place between the plain and the scrambled form.
BOOL ConvertToScrambledFile(const std::string& path, uint8_t key, const char* header);
BOOL ConvertToPlainFile(const std::string& path, uint8_t key, const char* header);
