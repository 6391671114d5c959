// The test server's log (TICKETRY_PG_LOG, exported by scripts/pg-server.sh,
// whose server heads each line "<time> [<pid>] <database> <application>: "):
// what the server refused on one database while a ServerLog was watching.
// Test programs run side by side on the same server, each on a database of
// its own (support/dbfixture.h), so the lines of that database since the
// log's end when watching began are this program's; its tests run one after
// another.
//
//     testsupport::ServerLog log(tr().database());
//     if (!log.available()) GTEST_SKIP() << log.why();
//     ... the work ...
//     EXPECT_EQ(log.refusals(), QStringList());
//
// Without the variable (a developer's own server), or with a log that
// cannot be read, available() is false and why() says so.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace testsupport {

class ServerLog {
public:
    explicit ServerLog(const QString& database) : path_(qEnvironmentVariable("TICKETRY_PG_LOG")), database_(database)
    {
        if (path_.isEmpty()) {
            why_ = QStringLiteral("the server's log is not known (TICKETRY_PG_LOG, scripts/pg-server.sh)");
            return;
        }
        QFile log(path_);
        if (!log.open(QIODevice::ReadOnly)) {
            why_ = QStringLiteral("the server's log %1 cannot be read").arg(path_);
            return;
        }
        from_ = log.size();
    }

    bool available() const { return from_ >= 0; }
    std::string why() const { return why_.toStdString(); }

    // Watching begins again at the log's end.
    void restart()
    {
        QFile log(path_);
        if (log.open(QIODevice::ReadOnly))
            from_ = log.size();
    }

    // The lines of the database written since watching began: each whole
    // line from its level on ("ERROR:  ...", "STATEMENT:  ...").
    QStringList lines() const
    {
        QStringList out;
        QFile log(path_);
        if (from_ < 0 || !log.open(QIODevice::ReadOnly) || !log.seek(from_))
            return out;
        const QByteArray text = log.readAll();
        const QByteArray head = "] " + database_.toUtf8() + ' ';
        for (const QByteArray& line : text.left(text.lastIndexOf('\n') + 1).split('\n')) {
            const qsizetype at = line.indexOf(head);
            const qsizetype body = at < 0 ? -1 : line.indexOf(": ", at + head.size());
            if (body >= 0)
                out << QString::fromUtf8(line.mid(body + 2));
        }
        return out;
    }

    // What the server refused: every ERROR, FATAL or PANIC line of the
    // database since watching began, with the statement it names after it.
    QStringList refusals() const
    {
        QStringList out;
        bool refused = false;
        for (const QString& line : lines()) {
            if (line.startsWith(QLatin1String("ERROR:")) || line.startsWith(QLatin1String("FATAL:"))
                || line.startsWith(QLatin1String("PANIC:"))) {
                out << line;
                refused = true;
            } else if (refused && line.startsWith(QLatin1String("STATEMENT:"))) {
                out.last() += QStringLiteral(" | ") + line;
                refused = false;
            } else if (!line.startsWith(QLatin1String("DETAIL:")) && !line.startsWith(QLatin1String("HINT:"))
                       && !line.startsWith(QLatin1String("CONTEXT:"))) {
                refused = false;
            }
        }
        return out;
    }

private:
    QString path_;
    QString database_;
    QString why_;
    qint64 from_ = -1;
};

}  // namespace testsupport
