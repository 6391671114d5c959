// Passwords: what the system keeps of an operator's password, and the check
// of a typed password against it.
//
// A password is never kept in the clear. hashPassword() gives a record
//
//     pbkdf2-sha256$<iterations>$<salt>$<hash>
//
// with PBKDF2-HMAC-SHA256 over the password's UTF-8 bytes, a fresh random
// salt of 16 bytes and a 32-byte hash (salt and hash in base64). The same
// password hashed twice gives two different records. An empty password (or
// a null text) is hashed like any other, so it is checked as such.
//
// verifyPassword() recomputes the hash with the record's own salt and
// iteration count and compares in constant time. A record that is not of
// this form (empty, damaged, another scheme, an iteration count outside
// 1 .. MaxIterations) verifies nothing: the answer is false, never an
// exception.
#pragma once

#include <QString>

namespace rt {

constexpr int DefaultPasswordIterations = 310000;
constexpr int MaxPasswordIterations = 10000000;

// iterations below 1 or above MaxPasswordIterations take the default.
QString hashPassword(const QString& password, int iterations = DefaultPasswordIterations);
bool verifyPassword(const QString& typed, const QString& record);

}  // namespace rt
