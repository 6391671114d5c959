// Passwords: what the system keeps of an operator's password, and the check
// of a typed password against it.
//
// A password is never kept in the clear. hashPassword() gives a record in
// the standard encoded form of Argon2id (version 19), made by libsodium:
//
//     $argon2id$v=19$m=<memory in KiB>,t=<passes>,p=1$<salt>$<hash>
//
// over the password's UTF-8 bytes, with a fresh random salt of 16 bytes and
// a 32-byte hash (both in base64 without padding), at most 127 characters.
// The same password hashed twice gives two different records. An empty
// password (or a null text) is hashed like any other, so it is checked as
// such. The default cost (DefaultPasswordCost: 2 passes over 64 MiB) takes
// about a tenth of a second. A record that cannot be made (the derivation's
// memory cannot be had) is an empty text, which verifies nothing.
//
// Records of the earlier form, which the system no longer makes, still
// verify:
//
//     pbkdf2-sha256$<iterations>$<salt>$<hash>
//
// PBKDF2-HMAC-SHA256 (derived by libcrypto) over the UTF-8 bytes, salt and
// 32-byte hash in padded base64.
//
// verifyPassword() derives the hash with the record's own salt and cost and
// compares in constant time: one derivation per check. A record that is not
// of one of these forms (empty, damaged, another scheme, a parallelism other
// than 1, longer than 127 characters) verifies nothing: the answer is false,
// never an exception.
//
// Cost bound: checking a record of either form never costs more than
// MaxPasswordCostFactor times checking a record at the cost at which the
// system makes (or made) records of that form. A record above the bound
// never matches and is turned away by its text alone, before any
// derivation, so a record planted in the database cannot hold up the login,
// the lock screen or the password change:
// - Argon2id: memory above MaxPasswordCostFactor times the default's, or
//   passes times memory above MaxPasswordCostFactor times the default's;
// - PBKDF2: iterations outside 1 .. MaxPasswordIterations.
//
// passwordNeedsUpgrade() tells whether a record is of an older or weaker
// form than hashPassword() makes today: true for every record of the earlier
// form and for an Argon2id record with fewer passes or less memory than the
// default; false for an Argon2id record at or above the default, and for a
// text that is no record (it never matches, so there is nothing to upgrade).
#pragma once

#include "runtime/export.h"

#include <QString>
#include <QtGlobal>

namespace rt {

// The cost of an Argon2id record: passes over the memory (t and m of the
// record). Memory of at least 8 KiB; at least one pass.
struct RT_EXPORT PasswordCost {
    quint32 passes = 2;
    quint32 memoryKiB = 64 * 1024;
};

constexpr PasswordCost DefaultPasswordCost{};
constexpr int MaxPasswordCostFactor = 2;
// The earlier form's iteration count, at which the system made its records.
constexpr int DefaultPasswordIterations = 310000;
constexpr int MaxPasswordIterations = DefaultPasswordIterations * MaxPasswordCostFactor;

// A record at the default cost. With a cost, a record at that cost; a cost
// below the library's minimum (1 pass, 8 KiB) or above the bound takes the
// default.
RT_EXPORT QString hashPassword(const QString& password);
RT_EXPORT QString hashPassword(const QString& password, PasswordCost cost);
RT_EXPORT bool verifyPassword(const QString& typed, const QString& record);
RT_EXPORT bool passwordNeedsUpgrade(const QString& record);

}  // namespace rt
