// The booking-display parser (uf_pnr_trans with in-memory lookups, the
// tests' environment: tests/sharedkit/pnrtestenv.h) against a plain loop
// over the same GBK bytes that splits them at CR LF, trims each line of
// blanks and upper-cases it (ASCII letters), the least any reader of the
// display does:
// - throughput over 10,000 invented displays (1 to 40 passengers, a group
//   from 10 on, one to six segments, contact, time-limit, document, contact
//   service, fare, payment, ticket and remark lines, the office line last),
//   generated from a fixed seed: displays/s and MB/s of both, and the ratio
//   (target within 5x);
// - time per byte of single displays from 1 KB to 256 KB (the largest the
//   parser reads), and its ratio to the 1 KB display's (target: flat, about
//   1x);
// - time per byte of displays whose document lines name no passenger by
//   number, so each is matched against every name (60 KB and 240 KB, half
//   names; target: flat);
// - time per byte of displays of two passengers and remark lines naming an
//   airline, whose locators all join one text (16, 64 and 256 KB; target:
//   flat).
// MB are 10^6 GBK bytes of display text. The parser's time includes its one
// encoding of the text to GBK and the segment dates it asks of its
// environment (the shell's travel-date rule); the baseline starts from the
// encoded bytes. Both shares are measured apart and printed with the ratio.
#include "runtime/strings.h"
#include "sharedkit/pnrparser.h"
#include "tests/sharedkit/pnrtestenv.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Displays = 10000;
constexpr int ScaleSizes[] = {1, 4, 16, 64, 256};  // KB

// A small deterministic generator (the same displays on every machine).
class Dice {
public:
    explicit Dice(uint64_t seed) : s_(seed ? seed : 1) {}
    uint32_t next()
    {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return uint32_t(s_ >> 16);
    }
    int in(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
    template <size_t N> const char* pick(const char* const (&list)[N]) { return list[next() % N]; }

private:
    uint64_t s_;
};

const char* const Surnames[] = {"ZHANG", "WANG",  "LI",   "ZHAO", "CHEN", "LIU",
                                "YANG",  "HUANG", "ZHOU", "WU",   "XU",   "SUN"};
const char* const Given[] = {"SAN", "SI", "WEI", "FANG", "JING", "LEI", "MING", "HUA", "JUN", "YAN", "QIANG", "LING"};
const char* const Chinese[] = {"张三", "李四", "王芳", "赵磊", "陈静", "刘洋"};
const char* const Carriers[] = {"CA", "MU", "CZ", "HU", "3U", "MF", "SC", "ZH"};
const char* const Cities[] = {"PEK", "PKX", "SHA", "PVG", "CAN", "CTU", "SZX", "XMN", "HKG"};
const char* const Classes[] = {"Y", "B", "M", "H", "K", "F", "C"};
const char* const Offices[] = {"BJS123", "SHA456", "CAN789", "CTU302", "PEK001"};
const char* const Months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const Weekdays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
const char* const Ticket3[] = {"999", "781", "784", "880"};

QString dayText(const QDate& d)
{
    return QStringLiteral("%1%2%3")
        .arg(QLatin1String(Weekdays[d.dayOfWeek() - 1]))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(Months[d.month() - 1]));
}

// The numbered lines of one display: " 9." before a one-digit number, the
// bare number after the line break from 10 on.
class DisplayWriter {
public:
    void line(const QString& text)
    {
        const int n = next_++;
        out_ += (n < 10 ? QStringLiteral(" %1.").arg(n) : QStringLiteral("%1.").arg(n)) + text + QStringLiteral("\r\n");
    }
    void raw(const QString& text) { out_ += text; }
    int number() const { return next_; }
    void setNumber(int n) { next_ = n; }
    const QString& text() const { return out_; }

private:
    QString out_;
    int next_ = 1;
};

// One invented display: `passengers` names (a group from 10 on), `segments`
// flights, per passenger a document, a contact and a ticket line, then
// `remarks` remark lines and the office line.
QString display(Dice& dice, int passengers, int segments, int remarks, QString* locatorOut = nullptr)
{
    DisplayWriter w;
    const QString locator = QStringLiteral("%1%2%3%4%5")
                                .arg(QChar(u'A' + dice.in(0, 25)))
                                .arg(QChar(u'A' + dice.in(0, 25)))
                                .arg(dice.in(0, 9))
                                .arg(QChar(u'A' + dice.in(0, 25)))
                                .arg(dice.in(0, 9));
    if (locatorOut)
        *locatorOut = locator;
    const bool group = passengers >= 10;
    if (group)
        w.raw(QStringLiteral(" 0.  %1SUNTOUR NM%1 %2\r\n").arg(passengers).arg(locator));
    QString names;
    int column = 0;
    for (int p = 1; p <= passengers; ++p) {
        QString name = dice.in(0, 9) == 0 ? QString::fromUtf8(dice.pick(Chinese))
                                          : QStringLiteral("%1/%2").arg(QLatin1String(dice.pick(Surnames)),
                                                                        QLatin1String(dice.pick(Given)));
        if (dice.in(0, 11) == 0)
            name += QStringLiteral(" CHD");
        const QString entry = (p < 10 ? QStringLiteral(" %1.") : QStringLiteral("%1.")).arg(p) + name;
        if (column + entry.size() > 64) {
            names += QStringLiteral("\r\n");
            column = 0;
        }
        names += entry;
        column += int(entry.size());
    }
    w.raw(names + (group ? QString() : QLatin1Char(' ') + locator) + QStringLiteral("\r\n"));
    w.setNumber(passengers + 1);

    QDate day(2026, dice.in(1, 12), dice.in(1, 28));
    QString from = QLatin1String(dice.pick(Cities));
    const QString carrier = QLatin1String(dice.pick(Carriers));
    for (int s = 0; s < segments; ++s) {
        QString to = QLatin1String(dice.pick(Cities));
        if (to == from)
            to = from == QLatin1String("PEK") ? QStringLiteral("CAN") : QStringLiteral("PEK");
        const int dep = dice.in(6, 20);
        w.line(QStringLiteral(" %1%2 %3   %4  %5%6 HK%7   %8%9 %10%11          E")
                   .arg(carrier)
                   .arg(dice.in(1001, 9899))
                   .arg(QLatin1String(dice.pick(Classes)))
                   .arg(dayText(day))
                   .arg(from, to)
                   .arg(passengers)
                   .arg(dep, 2, 10, QLatin1Char('0'))
                   .arg(dice.in(0, 5) * 10, 2, 10, QLatin1Char('0'))
                   .arg(dep + 2, 2, 10, QLatin1Char('0'))
                   .arg(dice.in(0, 5) * 10, 2, 10, QLatin1Char('0')));
        from = to;
        day = day.addDays(dice.in(0, 5));
    }
    w.line(QStringLiteral("BJS/T BJS/T 010-%1/SKYWAY TRAVEL/LI MING ABCDEFG").arg(dice.in(10000000, 99999999)));
    w.line(QStringLiteral("TL/1200/%1/BJS123").arg(dayText(day).mid(2)));
    for (int p = 1; p <= passengers; ++p)
        w.line(QStringLiteral("SSR FOID %1 HK1 NI1101%2%3/P%4")
                   .arg(carrier)
                   .arg(dice.in(1960, 2010))
                   .arg(dice.in(10000000, 99999999))
                   .arg(p));
    for (int p = 1; p <= passengers; p += 3)
        w.line(QStringLiteral("OSI %1 CTCT139%2/P%3").arg(carrier).arg(dice.in(10000000, 99999999)).arg(p));
    const int fare = dice.in(30, 300) * 10;
    w.line(QStringLiteral("FC/A/%1 %2 %3 %4.00Y CNY%4.00END")
               .arg(from, carrier, QLatin1String(dice.pick(Cities)))
               .arg(fare));
    w.line(QStringLiteral("FN/A/FCNY%1.00/SCNY%1.00/C3.00/XCNY50.00/TCNY50.00CN/ACNY%2.00").arg(fare).arg(fare + 50));
    w.line(QStringLiteral("FP/CASH,CNY"));
    const QString code3 = QLatin1String(dice.pick(Ticket3));
    const int64_t first = int64_t(dice.in(1000000, 9999999)) * 1000;
    for (int p = 1; p <= passengers; ++p)
        w.line(QStringLiteral("TN/%1-%2/P%3").arg(code3).arg(first + p).arg(p));
    for (int r = 0; r < remarks; ++r)
        w.line(QStringLiteral("RMK CA/%1 %2 旅客要求靠窗座位").arg(locator).arg(r));
    w.line(QLatin1String(dice.pick(Offices)));
    return w.text();
}

struct Corpus {
    std::vector<QString> texts;
    std::vector<QString> locators;
    std::vector<QByteArray> bytes;  // the same texts in GBK
    int64_t totalBytes = 0;
    void add(const QString& text, const QString& locator)
    {
        texts.push_back(text);
        locators.push_back(locator);
        bytes.push_back(rt::toGbk(text));
        totalBytes += bytes.back().size();
    }
};

const Corpus& mixedCorpus()
{
    static const Corpus corpus = [] {
        Corpus c;
        Dice dice(20260401);
        for (int i = 0; i < Displays; ++i) {
            QString locator;
            const int passengers = dice.in(1, 40), segments = dice.in(1, 6), remarks = dice.in(0, 3);
            const QString text = display(dice, passengers, segments, remarks, &locator);
            c.add(text, locator);
        }
        return c;
    }();
    return corpus;
}

// A display of about `kb` KB (the 256 KB one just inside the parser's
// limit) with `passengers` names and four segments, remark lines filling the
// rest.
void addSizedDisplay(Corpus& c, int kb, int passengers)
{
    const int64_t target = kb == 256 ? MaxDisplayBytes - 1024 : int64_t(kb) * 1024;
    const auto make = [&](int remarks, QString* locator) {
        Dice dice(uint64_t(kb) * 7919);
        return display(dice, passengers, 4, remarks, locator);
    };
    // Remark lines grow longer with their numbers: a few rounds of
    // correction bring the size within 3% under the target.
    const int64_t bare = rt::toGbk(make(0, nullptr)).size();
    const int64_t perRemark = (rt::toGbk(make(100, nullptr)).size() - bare) / 100 + 1;
    int remarks = int(std::max<int64_t>(0, (target - bare) / perRemark));
    QString locator;
    QString text = make(remarks, &locator);
    for (int round = 0; round < 16; ++round) {
        const int64_t size = rt::toGbk(text).size();
        if (size <= target && size >= target * 97 / 100)
            break;
        remarks = std::max(0, remarks + int((target - size) / perRemark) - (size > target ? 1 : 0));
        text = make(remarks, &locator);
    }
    c.add(text, locator);
}

// Passengers grow with the size up to 400.
const Corpus& scaleCorpus()
{
    static const Corpus corpus = [] {
        Corpus c;
        for (int kb : ScaleSizes)
            addSizedDisplay(c, kb, std::max(1, std::min(kb * 1024 / 400, 400)));
        return c;
    }();
    return corpus;
}

// Two passengers, remark lines naming an airline (each joins the airline
// locators) nearly all the rest.
constexpr int RemarkSizes[] = {16, 64, 256};  // KB

const Corpus& remarkCorpus()
{
    static const Corpus corpus = [] {
        Corpus c;
        for (int kb : RemarkSizes)
            addSizedDisplay(c, kb, 2);
        return c;
    }();
    return corpus;
}

// A display of about `kb` KB: names (half the bytes), then identity-document
// lines that name none of them by number.
QString unnamedDocumentsDisplay(int kb)
{
    QString names, lines;
    int n = 1;
    while ((names.size() + 7) * 2 < kb * 1024) {
        names += QStringLiteral("%1.PASSENGER/NUMBER%2 ").arg(n).arg(n);
        ++n;
    }
    names += QStringLiteral("ABC12\r\n");
    while (names.size() + lines.size() < kb * 1024 - 64) {
        lines += QStringLiteral("%1.SSR FOID CA HK1 NI1101019900101%2 NOBODY HERE\r\n").arg(n).arg(n);
        ++n;
    }
    return names + lines;
}

constexpr int NamesSizes[] = {60, 240};  // KB

const Corpus& namesCorpus()
{
    static const Corpus corpus = [] {
        Corpus c;
        for (int kb : NamesSizes)
            c.add(unnamedDocumentsDisplay(kb), QStringLiteral("ABC12"));
        return c;
    }();
    return corpus;
}

// The segment dates the parser asks for the mixed displays, as it asks them.
struct DateCall {
    QString date, time;
};

const std::vector<DateCall>& mixedDateCalls()
{
    static const std::vector<DateCall> calls = [] {
        std::vector<DateCall> out;
        const Corpus& c = mixedCorpus();
        for (size_t i = 0; i < c.texts.size(); ++i) {
            str_pnr rec;
            str_pnr_fn fn;
            uf_pnr_trans(c.texts[i], c.locators[i], rec, fn, testsupport::pnrTestEnv());
            const int32_t n = std::min(rec.travel_d.size(), rec.travel_t.size());
            for (int32_t k = 1; k <= n; ++k)
                out.push_back({rec.travel_d.at(k), rec.travel_t.at(k)});
            for (int32_t k = 1; k <= std::min(n, rec.arrtime.size()); ++k)
                out.push_back({rec.travel_d.at(k), rec.arrtime.at(k)});
        }
        return out;
    }();
    return calls;
}

// The baseline: lines at CR LF, trimmed of blanks, ASCII upper-cased.
int64_t splitTrimUpper(const QByteArray& bytes)
{
    int64_t kept = 0;
    const char* const data = bytes.constData();
    const qsizetype n = bytes.size();
    std::string line;
    qsizetype start = 0;
    while (start <= n) {
        qsizetype end = start;
        while (end + 1 < n && !(data[end] == '\r' && data[end + 1] == '\n'))
            ++end;
        if (end + 1 >= n)
            end = n;
        qsizetype a = start, b = end;
        while (a < b && data[a] == ' ')
            ++a;
        while (b > a && data[b - 1] == ' ')
            --b;
        line.assign(data + a, size_t(b - a));
        for (char& ch : line)
            if (ch >= 'a' && ch <= 'z')
                ch = char(ch - 'a' + 'A');
        kept += int64_t(line.size());
        benchmark::DoNotOptimize(line.data());
        start = end + 2;
    }
    return kept;
}

int parseOne(const Corpus& c, size_t i)
{
    str_pnr rec;
    str_pnr_fn fn;
    const int result = uf_pnr_trans(c.texts[i], c.locators[i], rec, fn, testsupport::pnrTestEnv());
    benchmark::DoNotOptimize(rec);
    benchmark::DoNotOptimize(fn);
    return result;
}

void setRates(benchmark::State& state, int64_t displays, int64_t bytes)
{
    state.counters["displays/s"] = benchmark::Counter(double(displays), benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsRate);
}

void BM_Baseline_Mixed(benchmark::State& state)
{
    const Corpus& c = mixedCorpus();
    for (auto _ : state)
        for (const QByteArray& b : c.bytes)
            benchmark::DoNotOptimize(splitTrimUpper(b));
    setRates(state, int64_t(state.iterations()) * int64_t(c.bytes.size()), int64_t(state.iterations()) * c.totalBytes);
}

void BM_Parser_Mixed(benchmark::State& state)
{
    const Corpus& c = mixedCorpus();
    int refused = 0;
    for (auto _ : state)
        for (size_t i = 0; i < c.texts.size(); ++i)
            refused += parseOne(c, i) != 0;
    if (refused)
        state.SetLabel(std::to_string(refused / std::max<int64_t>(1, state.iterations())) + " displays not read (0)");
    setRates(state, int64_t(state.iterations()) * int64_t(c.texts.size()), int64_t(state.iterations()) * c.totalBytes);
}

void BM_Baseline_Size(benchmark::State& state)
{
    const Corpus& c = scaleCorpus();
    const size_t i = size_t(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(splitTrimUpper(c.bytes[i]));
    state.counters["bytes"] = double(c.bytes[i].size());
}

// One display of a corpus, read again and again.
void parseDisplay(benchmark::State& state, const Corpus& c)
{
    const size_t i = size_t(state.range(0));
    int result = 0;
    for (auto _ : state)
        result = parseOne(c, i);
    state.SetLabel("result " + std::to_string(result));
    state.counters["bytes"] = double(c.bytes[i].size());
}

void BM_Parser_Size(benchmark::State& state) { parseDisplay(state, scaleCorpus()); }

// The parser's own shares of the mixed displays: its one encoding of each
// text, and the segment dates from its environment.
void BM_Encoding_Mixed(benchmark::State& state)
{
    const Corpus& c = mixedCorpus();
    for (auto _ : state)
        for (const QString& text : c.texts)
            benchmark::DoNotOptimize(pnr::GbkText::fromText(text).len());
}

void BM_Dates_Mixed(benchmark::State& state)
{
    const std::vector<DateCall>& calls = mixedDateCalls();
    const pnr::PnrEnv& env = testsupport::pnrTestEnv();
    for (auto _ : state)
        for (const DateCall& d : calls)
            benchmark::DoNotOptimize(env.travelDate(d.date, d.time));
}

void BM_Parser_Names(benchmark::State& state) { parseDisplay(state, namesCorpus()); }

void BM_Parser_Remarks(benchmark::State& state) { parseDisplay(state, remarkCorpus()); }

class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
                seconds[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
    std::map<std::string, double> seconds;  // per iteration, by "function[/argument]"
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const Corpus& mixed = mixedCorpus();
    const Corpus& scale = scaleCorpus();
    mixedDateCalls();
    benchmark::RegisterBenchmark("BM_Baseline_Mixed", BM_Baseline_Mixed)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("BM_Parser_Mixed", BM_Parser_Mixed)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("BM_Encoding_Mixed", BM_Encoding_Mixed)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Dates_Mixed", BM_Dates_Mixed)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (size_t i = 0; i < scale.texts.size(); ++i) {
        benchmark::RegisterBenchmark("BM_Baseline_Size", BM_Baseline_Size)->Arg(int64_t(i))->UseRealTime();
        benchmark::RegisterBenchmark("BM_Parser_Size", BM_Parser_Size)->Arg(int64_t(i))->UseRealTime();
    }
    const Corpus& names = namesCorpus();
    for (size_t i = 0; i < names.texts.size(); ++i)
        benchmark::RegisterBenchmark("BM_Parser_Names", BM_Parser_Names)->Arg(int64_t(i))->UseRealTime();
    const Corpus& remarks = remarkCorpus();
    for (size_t i = 0; i < remarks.texts.size(); ++i)
        benchmark::RegisterBenchmark("BM_Parser_Remarks", BM_Parser_Remarks)->Arg(int64_t(i))->UseRealTime();
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double mb = double(mixed.totalBytes) / 1e6;
    std::printf("\n%d displays, %.1f MB of GBK text (%.0f bytes a display on average)\n", Displays, mb,
                double(mixed.totalBytes) / Displays);
    const auto base = reporter.seconds.find("BM_Baseline_Mixed");
    const auto parser = reporter.seconds.find("BM_Parser_Mixed");
    if (base != reporter.seconds.end() && parser != reporter.seconds.end() && base->second > 0) {
        std::printf("parser:   %9.0f displays/s  %8.1f MB/s\n", Displays / parser->second, mb / parser->second);
        std::printf("baseline: %9.0f displays/s  %8.1f MB/s\n", Displays / base->second, mb / base->second);
        const double x = parser->second / base->second;
        std::printf("parser / baseline = %.2f (target <= 5: %s)\n", x, x <= 5 ? "met" : "NOT met");
        for (const auto& [name, what] : {std::pair{"BM_Encoding_Mixed", "its encoding to GBK"},
                                         std::pair{"BM_Dates_Mixed", "the segment dates of its environment"}})
            if (const auto share = reporter.seconds.find(name); share != reporter.seconds.end())
                std::printf("  of the parser's time, %s: %.0f%% (%.2f x the baseline)\n", what,
                            100 * share->second / parser->second, share->second / base->second);
    }
    std::printf("\ntime per byte by display size (ratio to the 1 KB display's; target flat):\n");
    double first = 0;
    for (size_t i = 0; i < scale.texts.size(); ++i) {
        const auto p = reporter.seconds.find("BM_Parser_Size/" + std::to_string(i));
        const auto b = reporter.seconds.find("BM_Baseline_Size/" + std::to_string(i));
        if (p == reporter.seconds.end() || b == reporter.seconds.end())
            continue;
        const double bytes = double(scale.bytes[i].size());
        const double perByte = p->second / bytes * 1e9;
        if (i == 0)
            first = perByte;
        std::printf("%4d KB (%7.0f bytes): parser %6.2f ns/byte, x%.2f of 1 KB; baseline %5.2f ns/byte\n",
                    ScaleSizes[i], bytes, perByte, first > 0 ? perByte / first : 0.0, b->second / bytes * 1e9);
    }
    std::printf("\ndocument lines that name no passenger by number (target flat):\n");
    for (size_t i = 0; i < names.texts.size(); ++i) {
        const auto p = reporter.seconds.find("BM_Parser_Names/" + std::to_string(i));
        if (p == reporter.seconds.end())
            continue;
        const double bytes = double(names.bytes[i].size());
        std::printf("%4d KB (%7.0f bytes): parser %6.2f ns/byte, %.4f s\n", NamesSizes[i], bytes,
                    p->second / bytes * 1e9, p->second);
    }
    std::printf("\ndisplays rich in remark lines naming an airline (ratio to the 16 KB display's; target flat):\n");
    double firstRemarks = 0;
    for (size_t i = 0; i < remarks.texts.size(); ++i) {
        const auto p = reporter.seconds.find("BM_Parser_Remarks/" + std::to_string(i));
        if (p == reporter.seconds.end())
            continue;
        const double bytes = double(remarks.bytes[i].size());
        const double perByte = p->second / bytes * 1e9;
        if (i == 0)
            firstRemarks = perByte;
        std::printf("%4d KB (%7.0f bytes): parser %6.2f ns/byte, x%.2f of 16 KB, %.4f s\n", RemarkSizes[i], bytes,
                    perByte, firstRemarks > 0 ? perByte / firstRemarks : 0.0, p->second);
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
