// Secrets that a course or the learners' bookmark file keeps: never the secret itself, but a
// salted one-way digest made with yescrypt (libxcrypt), in the crypt text form "$y$..." that
// names the function and carries its parameters and salt.
#pragma once

#include <string>

// A new digest of the secret with a fresh salt; empty when the system cannot make one.
std::string HashSecret(const std::string& secret);
// TRUE when the stored text is a digest of this form at an ordinary cost (else it is a secret
// kept in the clear by earlier versions).
bool IsHashedSecret(const std::string& stored);
// TRUE when the secret gives the stored digest; the digests are compared in constant time.
bool CheckHashedSecret(const std::string& secret, const std::string& stored);
// Byte-wise equality whose time depends only on the lengths.
bool EqualInConstantTime(const std::string& a, const std::string& b);
