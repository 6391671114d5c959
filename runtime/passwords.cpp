/*
 * Makes password records and checks typed passwords against them. New records are Argon2id, made
 * by libsodium; verifyPassword() chooses the form by the record's prefix and also checks PBKDF2
 * records through libcrypto. Either form is first parsed and its cost held to a bound, and only
 * then is a hash derived. passwordNeedsUpgrade() goes through the same parsers but needs no
 * password.
 */
#include "runtime/passwords.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <optional>

namespace rt {

namespace {

// Argon2id ---------------------------------------------------------------------

// The longest record the library writes (its buffer less the final zero).
constexpr qsizetype kMaxRecordLength = crypto_pwhash_argon2id_STRBYTES - 1;
const QLatin1String kArgon2Prefix(crypto_pwhash_argon2id_STRPREFIX);

// The library is made ready once; false when it cannot be.
bool sodiumReady()
{
    // sodium_init() gives 0 the first time, 1 when the library is already initialised and -1 on
    // failure, so 1 counts as ready too. A failure is remembered and not tried again.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The record's text in the library's zero-filled buffer (the functions read
// it as one).
struct RecordBuffer {
    explicit RecordBuffer(const QString& record)
    {
        const QByteArray text = record.toLatin1();
        // The cap leaves at least the last byte zero, so the text is terminated. Both users run
        // argon2Cost() first, which refuses longer records, so nothing is cut off.
        std::copy_n(text.constData(), std::min<qsizetype>(text.size(), kMaxRecordLength), chars);
    }
    char chars[crypto_pwhash_argon2id_STRBYTES] = {};
};

// The cost that a record of the Argon2id form states; nothing for any other
// text. Read from the text alone: the whole record is matched, so the
// numbers are the ones the library reads.
std::optional<PasswordCost> argon2Cost(const QString& record)
{
    if (record.size() > kMaxRecordLength || !record.startsWith(kArgon2Prefix))
        return std::nullopt;
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(\$argon2id\$v=19\$m=([0-9]{1,10}),t=([0-9]{1,10}),p=1\$[A-Za-z0-9+/]+\$[A-Za-z0-9+/]+)")));
    const QRegularExpressionMatch match = form.match(record);
    if (!match.hasMatch())
        return std::nullopt;
    bool memoryOk = false;
    bool passesOk = false;
    const qulonglong memory = match.capturedView(1).toULongLong(&memoryOk);
    const qulonglong passes = match.capturedView(2).toULongLong(&passesOk);
    // Ten digits can state 4294967297, which the cast to quint32 would turn into 1, hiding the
    // real cost from acceptedCost().
    if (!memoryOk || !passesOk || memory > 0xffffffffULL || passes > 0xffffffffULL)
        return std::nullopt;
    // The record states memory first, while PasswordCost holds passes first.
    return PasswordCost{quint32(passes), quint32(memory)};
}

// Within the library's minimum and the bound.
bool acceptedCost(PasswordCost cost)
{
    constexpr quint64 factor = MaxPasswordCostFactor;
    constexpr PasswordCost standard = DefaultPasswordCost;
    // With the default of 2 passes over 65536 KiB, memory may reach 131072 KiB and passes times
    // memory 262144. So 4 passes over 64 MiB are accepted, but 3 over 128 MiB (393216) are not.
    // The products are taken in 64 bits, where two 32-bit numbers cannot overflow.
    return cost.passes >= crypto_pwhash_argon2id_OPSLIMIT_MIN
           && quint64(cost.memoryKiB) * 1024 >= crypto_pwhash_argon2id_MEMLIMIT_MIN
           && cost.memoryKiB <= factor * standard.memoryKiB
           && quint64(cost.passes) * cost.memoryKiB <= factor * standard.passes * standard.memoryKiB;
}

bool verifyArgon2(const QString& typed, const QString& record)
{
    const std::optional<PasswordCost> cost = argon2Cost(record);
    // The library derives at whatever cost the record states, so the bound has to be tested before
    // the call.
    if (!cost || !acceptedCost(*cost) || !sodiumReady())
        return false;
    const RecordBuffer buffer(record);
    const QByteArray password = typed.toUtf8();
    // A result other than 0 covers both a wrong password and a derivation that could not get its
    // memory.
    return crypto_pwhash_argon2id_str_verify(buffer.chars, password.constData(),
                                             static_cast<unsigned long long>(password.size()))
           == 0;
}

// PBKDF2-HMAC-SHA256 --------------------------------------------------------------

const QLatin1String kPbkdf2Scheme("pbkdf2-sha256");
// parsePbkdf2() accepts only hashes of exactly this length, so verifyPbkdf2() can compare that
// many bytes without testing the size.
constexpr int kPbkdf2HashBytes = 32;

// Filled by parsePbkdf2() only after its checks: iterations within the bound, a salt that is not
// empty and a hash of full length.
struct Pbkdf2Record {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<Pbkdf2Record> parsePbkdf2(const QString& record)
{
    // Base64 has no '$', so a whole record splits into exactly four parts. Empty parts are kept
    // and fail the checks below.
    const QStringList parts = record.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kPbkdf2Scheme)
        return std::nullopt;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > MaxPasswordIterations)
        return std::nullopt;
    // By default Qt skips invalid characters, and a damaged salt or hash would decode to other
    // bytes. With this option decoding fails instead.
    const auto strict = QByteArray::AbortOnBase64DecodingErrors;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), strict);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), strict);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kPbkdf2HashBytes)
        return std::nullopt;
    return Pbkdf2Record{iterations, salt.decoded, hash.decoded};
}

bool verifyPbkdf2(const QString& typed, const Pbkdf2Record& record)
{
    const QByteArray password = typed.toUtf8();
    unsigned char derived[kPbkdf2HashBytes];
    // A result other than 1 means that derived was not filled, so it must not be compared.
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(record.salt.constData()), int(record.salt.size()),
                          record.iterations, EVP_sha256(), kPbkdf2HashBytes, derived)
        != 1)
        return false;
    return CRYPTO_memcmp(derived, record.hash.constData(), kPbkdf2HashBytes) == 0;
}

}  // namespace

QString hashPassword(const QString& password) { return hashPassword(password, DefaultPasswordCost); }

QString hashPassword(const QString& password, PasswordCost cost)
{
    // verifyPassword() applies the same test, so a record made outside these limits could never be
    // matched.
    if (!acceptedCost(cost))
        cost = DefaultPasswordCost;
    if (!sodiumReady())
        return QString();
    const QByteArray text = password.toUtf8();
    char record[crypto_pwhash_argon2id_STRBYTES] = {};
    // The library takes memory in bytes: the default 65536 KiB become 67108864. It draws the salt
    // itself.
    if (crypto_pwhash_argon2id_str(record, text.constData(), static_cast<unsigned long long>(text.size()), cost.passes,
                                   size_t(cost.memoryKiB) * 1024)
        != 0)
        return QString();
    return QString::fromLatin1(record);
}

bool verifyPassword(const QString& typed, const QString& record)
{
    // The prefix alone decides, so a damaged Argon2id record is not tried as the other form.
    if (record.startsWith(kArgon2Prefix))
        return verifyArgon2(typed, record);
    const std::optional<Pbkdf2Record> earlier = parsePbkdf2(record);
    return earlier && verifyPbkdf2(typed, *earlier);
}

bool passwordNeedsUpgrade(const QString& record)
{
    if (parsePbkdf2(record))
        return true;
    const std::optional<PasswordCost> cost = argon2Cost(record);
    if (!cost || !acceptedCost(*cost) || !sodiumReady())
        return false;
    constexpr PasswordCost standard = DefaultPasswordCost;
    // The library reads the whole record (a damaged one is no record): 1 when
    // its cost differs from the default's.
    const RecordBuffer buffer(record);
    // 0 means the same cost and -1 an unreadable record; neither calls for an upgrade.
    if (crypto_pwhash_argon2id_str_needs_rehash(buffer.chars, standard.passes, size_t(standard.memoryKiB) * 1024) != 1)
        return false;
    // A different cost may also be a higher one, so the direction is tested: 1 pass over 128 MiB
    // needs an upgrade, 4 passes over 64 MiB do not.
    return cost->passes < standard.passes || cost->memoryKiB < standard.memoryKiB;
}

}  // namespace rt
