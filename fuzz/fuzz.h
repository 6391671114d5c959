// Shared helpers of the fuzz targets: the Qt application object the runtime
// expects, the input as text, and a check that ends the run with a message
// (libFuzzer then keeps the input as a crash).
//
// A target includes this header once, defines FUZZ_TARGET(data, size) and
// returns nothing; everything else is libFuzzer's.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// The input read as UTF-8 (bad bytes become U+FFFD, as every text from a file
// or the database reaches the runtime).
inline QString text(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input split at its first line break: the first line and the rest.
inline std::pair<QString, QString> twoParts(const uint8_t* data, size_t size)
{
    const QString all = text(data, size);
    const qsizetype nl = all.indexOf(QLatin1Char('\n'));
    if (nl < 0)
        return {all, QString()};
    return {all.left(nl), all.mid(nl + 1)};
}

[[noreturn]] inline void fail(const char* file, int line, const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, what, qPrintable(detail));
    std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(cond, detail)                              \
    do {                                                      \
        if (!(cond))                                          \
            ::fuzz::fail(__FILE__, __LINE__, #cond, (detail)); \
    } while (false)

// One Qt application object for the whole run, made before the first input.
#define FUZZ_TARGET(data, size)                                                   \
    static void fuzzOne(const uint8_t* data, size_t size);                        \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)                  \
    {                                                                             \
        static QCoreApplication app(*argc, *argv);                                \
        return 0;                                                                 \
    }                                                                             \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)       \
    {                                                                             \
        fuzzOne(data, size);                                                      \
        return 0;                                                                 \
    }                                                                             \
    static void fuzzOne(const uint8_t* data, size_t size)
