// The memory that the pictures held for showing take together: the decoded pictures of the image
// windows and the pictures of the formatted texts. A page shows all of its objects at once, and a
// small file that many of them name, or a small picture that decodes large, is held once for each
// of them: no further picture is decoded or loaded for showing while the pictures held have
// reached the bound, so that a page's pictures never pass it by more than one picture.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/Dib.h"

namespace platform {

constexpr uint64_t kMostHeldPictureBytes = 2 * kMaxDibBytes;

// The bytes of the pictures held now.
uint64_t GetHeldPictureBytes();
// Whether another picture may be taken on: the pictures held are below the bound.
bool MayHoldAnotherPicture();
// Sets the bound (tests lower it); the previous one.
uint64_t SetMostHeldPictureBytes(uint64_t bytes);

// Bytes that count among the pictures held for as long as it lives; a copy counts them again.
// Two counts compare equal whatever they hold: what a value holds is not part of it.
class HeldPictureBytes {
public:
    HeldPictureBytes() = default;
    HeldPictureBytes(const HeldPictureBytes& other) { Set(other.m_nBytes); }
    HeldPictureBytes(HeldPictureBytes&& other) noexcept : m_nBytes(std::exchange(other.m_nBytes, 0)) {}
    HeldPictureBytes& operator=(const HeldPictureBytes& other)
    {
        Set(other.m_nBytes);
        return *this;
    }
    HeldPictureBytes& operator=(HeldPictureBytes&& other) noexcept
    {
        if (this != &other) {
            Set(0);
            m_nBytes = std::exchange(other.m_nBytes, 0);
        }
        return *this;
    }
    ~HeldPictureBytes() { Set(0); }

    void Set(uint64_t bytes);
    void Add(uint64_t bytes) { Set(m_nBytes + bytes); }
    uint64_t Bytes() const { return m_nBytes; }
    friend bool operator==(const HeldPictureBytes&, const HeldPictureBytes&) { return true; }

private:
    uint64_t m_nBytes = 0;
};

} // namespace platform
