#include "platform/ReplacementFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace platform {

namespace {

// Enough tries that only a folder where nothing can be created runs out of them.
constexpr int kNameTries = 100;

std::string RandomLetters(size_t count)
{
    static constexpr char kLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string letters(count, '0');
    for (char& letter : letters)
        letter = kLetters[pick(generator)];
    return letters;
}

} // namespace

std::string NameBeside(const std::string& target)
{
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    return folder + ".corvanta-" + RandomLetters(8);
}

ReplacementFile::ReplacementFile(const std::string& target, mode_t mode) : m_strTarget(target)
{
    for (int i = 0; i < kNameTries && !m_bCreated; ++i) {
        m_strPath = NameBeside(target);
        m_fd = ::open(m_strPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        m_bCreated = m_fd >= 0;
        if (!m_bCreated && errno != EEXIST)
            break;
    }
}

ReplacementFile::~ReplacementFile()
{
    Discard();
}

bool ReplacementFile::Close()
{
    if (m_fd >= 0) {
        m_bCloseFailed = ::close(m_fd) != 0 || m_bCloseFailed;
        m_fd = -1;
    }
    return !m_bCloseFailed;
}

bool ReplacementFile::Commit()
{
    if (!m_bCreated)
        return false;
    if (!Close() || std::rename(m_strPath.c_str(), m_strTarget.c_str()) != 0) {
        Discard();
        return false;
    }
    m_bCreated = false; // it is the target now
    return true;
}

void ReplacementFile::Discard()
{
    Close();
    if (m_bCreated)
        ::unlink(m_strPath.c_str());
    m_bCreated = false;
}

} // namespace platform
