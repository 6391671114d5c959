// The check of a typed password against a stored record (rt::verifyPassword)
// against the library's own derivation of the same cost, called directly:
// - a record of today's form (Argon2id at the default cost) against
//   libsodium's crypto_pwhash_argon2id of those passes and memory;
// - a record of the earlier form (PBKDF2-SHA256, 310,000 iterations)
//   against libcrypto's PKCS5_PBKDF2_HMAC of that count.
// A check is one derivation, so each ratio should be near 1 (target <= 1.1).
// Also prints the time of making a record (rt::hashPassword) for reference.
#include "runtime/passwords.h"

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <sodium.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

const QString kPassword = QStringLiteral("s3cret Pw");
// A record of kPassword of the earlier form (310,000 iterations).
const QString kEarlierRecord = QStringLiteral(
    "pbkdf2-sha256$310000$sv/fVUsjNS+9h6OPMmPYlg==$Okc4s4W/1b1396zTjWGgFebQec2k0esaCG4AfV2z6Hc=");
const QByteArray kSalt = QByteArray::fromBase64("sv/fVUsjNS+9h6OPMmPYlg==");

void BM_CheckArgon2id(benchmark::State& state)
{
    const QString record = rt::hashPassword(kPassword);
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::verifyPassword(kPassword, record));
}

void BM_LibraryArgon2id(benchmark::State& state)
{
    const QByteArray password = kPassword.toUtf8();
    unsigned char salt[crypto_pwhash_argon2id_SALTBYTES] = {};
    unsigned char out[32];
    for (auto _ : state) {
        const int rc = crypto_pwhash_argon2id(
            out, sizeof out, password.constData(), password.size(), salt, rt::DefaultPasswordCost.passes,
            size_t(rt::DefaultPasswordCost.memoryKiB) * 1024, crypto_pwhash_argon2id_ALG_ARGON2ID13);
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(out);
    }
}

void BM_CheckPbkdf2(benchmark::State& state)
{
    if (!rt::verifyPassword(kPassword, kEarlierRecord))
        state.SkipWithError("the earlier record does not verify");
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::verifyPassword(kPassword, kEarlierRecord));
}

void BM_LibraryPbkdf2(benchmark::State& state)
{
    const QByteArray password = kPassword.toUtf8();
    unsigned char out[32];
    for (auto _ : state) {
        const int rc = PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                                         reinterpret_cast<const unsigned char*>(kSalt.constData()), int(kSalt.size()),
                                         rt::DefaultPasswordIterations, EVP_sha256(), sizeof out, out);
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(out);
    }
}

void BM_MakeRecord(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::hashPassword(kPassword));
}

class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (sodium_init() < 0)
        return 1;
    using Function = void (*)(benchmark::State&);
    const std::pair<const char*, Function> benchmarks[] = {
        {"BM_CheckArgon2id", BM_CheckArgon2id}, {"BM_LibraryArgon2id", BM_LibraryArgon2id},
        {"BM_CheckPbkdf2", BM_CheckPbkdf2},     {"BM_LibraryPbkdf2", BM_LibraryPbkdf2},
        {"BM_MakeRecord", BM_MakeRecord},
    };
    for (const auto& [name, function] : benchmarks)
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->MinTime(1.0);

    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const std::string& check, const std::string& library) {
        const auto c = reporter.times.find(check), l = reporter.times.find(library);
        if (c == reporter.times.end() || l == reporter.times.end() || l->second <= 0)
            return;
        const double x = c->second / l->second;
        std::printf("%-16s %5.2fx  (%7.1f ms vs %7.1f ms for %s; target 1.1x: %s)\n", check.c_str() + 3, x, c->second,
                    l->second, library.c_str() + 3, x <= 1.1 ? "met" : "NOT met");
    };
    std::printf("\nA check against the library's own derivation of the same cost:\n");
    ratio("BM_CheckArgon2id", "BM_LibraryArgon2id");
    ratio("BM_CheckPbkdf2", "BM_LibraryPbkdf2");
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
