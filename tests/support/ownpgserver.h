// A PostgreSQL server of a test's own, thrown away with it, for what a
// server says before it reads a connection's settings (a refused login, a
// missing database) in another language than the suite's server speaks:
// started by scripts/pg-server.sh as the suite's is (the same login,
// password and database), its own words in `messages` (its lc_messages).
// serverName() is "127.0.0.1:<port>", or empty when it did not start
// (failure() says why). It is stopped when this ends, or when the test
// program ends without that (its shell waits for the end of its input).
// The test program defines TICKETRY_SOURCE_DIR.
//
//     testsupport::OwnPgServer chinese(QStringLiteral("zh_CN.UTF-8"));
//     ASSERT_FALSE(chinese.serverName().isEmpty()) << chinese.failure().toStdString();
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace testsupport {

class OwnPgServer {
public:
    explicit OwnPgServer(const QString& messages)
    {
        const QString script = QStringLiteral(
            "source \"$1/scripts/pg-server.sh\" && PG_SERVER_MESSAGES=\"$2\" pg_server_start >&2 || exit 1\n"
            "echo \"port=$TICKETRY_PG_PORT\"\n"
            "read -r _\n"
            "pg_server_stop\n");
        shell_.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), script, QStringLiteral("bash"),
                                                   QStringLiteral(TICKETRY_SOURCE_DIR), messages});
        QByteArray said;
        // initdb and the start, however long a busy machine takes for them.
        while (!said.contains('\n') && shell_.waitForReadyRead(300000))
            said += shell_.readAllStandardOutput();
        static const QRegularExpression port(QStringLiteral("^port=(\\d+)\\n"));
        const QRegularExpressionMatch m = port.match(QString::fromUtf8(said));
        if (m.hasMatch())
            serverName_ = QStringLiteral("127.0.0.1:") + m.captured(1);
        else
            failure_ = QStringLiteral("no server of its own started (scripts/pg-server.sh): ")
                       + QString::fromLocal8Bit(said + shell_.readAllStandardError()).trimmed();
    }
    ~OwnPgServer()
    {
        shell_.write("\n");
        shell_.closeWriteChannel();
        if (!shell_.waitForFinished(120000))
            shell_.kill();
    }
    OwnPgServer(const OwnPgServer&) = delete;
    OwnPgServer& operator=(const OwnPgServer&) = delete;

    QString serverName() const { return serverName_; }
    QString failure() const { return failure_; }

private:
    QProcess shell_;
    QString serverName_, failure_;
};

}  // namespace testsupport
