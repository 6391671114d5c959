// Mending the text layer of a large printed PDF (about 45 MB: pages of
// Chinese text, each with a picture that does not compress) against the
// plainest rewrite of the same file: a copy in pieces through the same
// replacement (rt::FileReplacement: a new file beside it, flushed to disk
// and put in its place) and, for comparison, a rewrite that holds the whole
// file. The mend reads and copies the file in pieces too, so its
// peak memory stays far below the file's size; each run reports the peak
// (the resident set's high-water mark over the call, less what was resident
// before it, freed memory given back first) and the file's size, and the
// end prints both ratios: time mend / copy (target <= 1.5: the mend reads
// the file twice, once for the maps' names and once to copy it) and peak /
// file size (target <= 0.1).
#include "bench/benchkit.h"
#include "runtime/files.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/pdftextlayer.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <map>

namespace {

constexpr int kPages = 43;
constexpr int kPicture = 1000;  // pixels square, three bytes each in the file
constexpr qint64 kPiece = 1 << 20;

struct Files {
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("source.pdf"));
    QString work = dir.filePath(QStringLiteral("work.pdf"));
    qint64 size = 0;

    Files()
    {
        QPdfWriter writer(source);
        writer.setResolution(96);
        QPainter p(&writer);
        p.setFont(rt::ui::platformFont(QString::fromUtf8(rt::ui::kDefaultFaceName), -10));
        QImage picture(kPicture, kPicture, QImage::Format_RGB32);
        QRandomGenerator random(61);
        for (int page = 1; page <= kPages; ++page) {
            if (page > 1)
                writer.newPage();
            for (int y = 0; y < kPicture; ++y) {
                auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
                for (int x = 0; x < kPicture; ++x)
                    line[x] = random.generate() | 0xff000000u;
            }
            p.drawImage(QRect(0, 80, 600, 600), picture);
            for (int row = 0; row < 40; ++row)
                p.drawText(20, 700 + row * 14,
                           QStringLiteral("工本费 空白票 面价 第%1页 第%2行").arg(page).arg(row + 1));
        }
        p.end();
        size = QFile(source).size();
    }
};

Files& files()
{
    static Files f;
    return f;
}

bool copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

std::map<std::string, double> peaks;  // benchmark -> peak bytes over its calls

// Runs `body` once per iteration on a fresh copy of the unmended PDF, timing
// only the body, and keeps the largest peak of memory it took.
template <class Body> void measured(benchmark::State& state, const char* name, Body body)
{
    Files& f = files();
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!copyFile(f.source, f.work)) {
            state.SkipWithError("cannot copy the PDF");
            return;
        }
        malloc_trim(0);  // freed memory back to the system: what the body takes shows
        if (!benchkit::resetPeak()) {
            state.SkipWithError("/proc/self/clear_refs cannot be written: no peak to measure");
            return;
        }
        const qint64 before = benchkit::statusKb("VmRSS:");
        state.ResumeTiming();
        if (!body(f.work)) {
            state.SkipWithError("the body failed");
            return;
        }
        state.PauseTiming();
        peak = std::max(peak, double(benchkit::statusKb("VmHWM:") - before) * 1024);
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(f.size) / (1 << 20);
    state.counters["peak_MB"] = peak / (1 << 20);
    peaks[name] = peak;
}

void BM_CopyInPieces(benchmark::State& state)
{
    measured(state, "copy in pieces", [](const QString& file) {
        QFile in(file);
        rt::FileReplacement out(file);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        for (QByteArray piece = in.read(kPiece); !piece.isEmpty(); piece = in.read(kPiece))
            if (!out.write(piece))
                return false;
        return out.commit().ok();
    });
}
BENCHMARK(BM_CopyInPieces)->Unit(benchmark::kMillisecond)->Iterations(5);

// For comparison, a rewrite holding the whole file: its bytes, their text
// (Latin-1, two bytes a character) and the copy written from them.
void BM_WholeFileRewrite(benchmark::State& state)
{
    measured(state, "whole file", [](const QString& file) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = in.readAll();
        const QString text = QString::fromLatin1(bytes);
        return !text.isEmpty() && rt::writeFileAtomic(file, bytes).ok();
    });
}
BENCHMARK(BM_WholeFileRewrite)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MendTextLayer(benchmark::State& state)
{
    measured(state, "mend", [](const QString& file) {
        const qint64 before = QFile(file).size();
        // Mended, not left alone.
        return rt::ui::mendPdfTextLayer(file) == rt::ui::TextLayerMend::Mended && QFile(file).size() > before;
    });
}
BENCHMARK(BM_MendTextLayer)->Unit(benchmark::kMillisecond)->Iterations(5);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const
    {
        const auto mend = times_.find("BM_MendTextLayer/iterations:5");
        const auto copy = times_.find("BM_CopyInPieces/iterations:5");
        if (mend == times_.end() || copy == times_.end() || copy->second <= 0)
            return;
        const double size = double(files().size);
        const double ratio = mend->second / copy->second;
        std::printf("ratio time: mend / copy in pieces = %.2f (target <= 1.5: %s)\n", ratio,
                    ratio <= 1.5 ? "met" : "NOT met");
        for (const auto& [name, peak] : peaks) {
            const bool mended = name == "mend";
            std::printf("peak memory %s: %.1f MB for a %.1f MB file = %.3f of its size%s\n", name.c_str(),
                        peak / (1 << 20), size / (1 << 20), peak / size,
                        !mended ? "" : peak / size <= 0.1 ? " (target <= 0.1: met)" : " (target <= 0.1: NOT met)");
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    files();
    // The face's radical table and the fonts, once, outside the measures.
    copyFile(files().source, files().work);
    rt::ui::mendPdfTextLayer(files().work);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
