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
// 1 .. MaxPasswordIterations) verifies nothing: the answer is false, never
// an exception.
//
// Cost bound: checking a record never costs more than MaxPasswordCostFactor
// times what checking a record of hashPassword's own default costs. A record
// above the bound (for this form: more than MaxPasswordIterations
// iterations) never matches and is rejected before any hashing, so a record
// planted in the database cannot hold up the login, the lock screen or the
// password change. Any further record form states its own cost measure
// against the same factor.
#pragma once

#include <QString>

namespace rt {

constexpr int DefaultPasswordIterations = 310000;
constexpr int MaxPasswordCostFactor = 2;
constexpr int MaxPasswordIterations = DefaultPasswordIterations * MaxPasswordCostFactor;

// iterations below 1 or above MaxPasswordIterations take the default.
QString hashPassword(const QString& password, int iterations = DefaultPasswordIterations);
bool verifyPassword(const QString& typed, const QString& record);

}  // namespace rt
