// SPDX-License-Identifier: GPL-3.0-or-later
// The server case's parts that need no server: its address read strictly, the password file's
// lines matched as libpq does, and the queue of records waiting for the server.
#include "CaseQueue.h"
#include "ServerAddress.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sys/stat.h>

using namespace Cases;

class TestServerAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("written"); // the address written back, or the error's end
        const auto row = [](const char *name, const char *address, const char *written) {
            QTest::newRow(name) << QString::fromUtf8(address) << QString::fromUtf8(written);
        };
        row("plain", "postgresql://ana@db.example/team?case=fraud", "postgresql://ana@db.example:5432/team?case=fraud");
        row("port, tls", "postgres://ana@10.0.0.5:6543/team?case=x&sslmode=verify-full", "postgresql://ana@10.0.0.5:6543/team?case=x&sslmode=verify-full");
        row("escapes", "postgresql://an%40a@h/t%20m?case=Fall%201%2F2", "postgresql://an%40a@h:5432/t%20m?case=Fall%201%2F2");
        row("socket folder", "postgresql://ana@%2Fvar%2Frun%2Fpostgresql/team?case=x", "postgresql://ana@%2Fvar%2Frun%2Fpostgresql:5432/team?case=x");
        row("ipv6", "postgresql://ana@[::1]:5433/team?case=x", "postgresql://ana@[::1]:5433/team?case=x");
        row("password", "postgresql://ana:pw@h/team?case=x", "type it when asked");
        row("no user", "postgresql://h/team?case=x", "the user is missing (USER@HOST)");
        row("no database", "postgresql://ana@h/?case=x", "the database's name is missing or holds a /");
        row("no case", "postgresql://ana@h/team", "the case's name is missing (?case=NAME)");
        row("empty case", "postgresql://ana@h/team?case=", "longer than 200 characters");
        row("two cases", "postgresql://ana@h/team?case=a&case=b", "case= is given more than once");
        row("unknown key", "postgresql://ana@h/team?case=a&user=b", "\"user\" is not understood (case=NAME and sslmode=MODE are)");
        row("bad sslmode", "postgresql://ana@h/team?case=a&sslmode=yes", "not \"yes\"");
        row("port zero", "postgresql://ana@h:0/team?case=a", "not \"0\"");
        row("port word", "postgresql://ana@h:x/team?case=a", "not \"x\"");
        row("bad escape", "postgresql://ana@h/te%zzam?case=a", "not followed by two hex digits");
        row("fragment", "postgresql://ana@h/team?case=a#b", "it holds a # (write it as %23)");
        row("blank host", "postgresql://ana@ h/team?case=a", "is not a server's name");
        row("other scheme", "mysql://ana@h/team?case=a", "it does not start with postgresql://");
    }

    void parse()
    {
        QFETCH(QString, address);
        QFETCH(QString, written);
        try {
            QCOMPARE(ParseServerAddress(address).text(), written);
        } catch (const CaseOpenError &error) {
            QVERIFY2(error.message().endsWith(written), qPrintable(error.message()));
        }
    }

    // To any host but this machine a password and the record go encrypted unless the address
    // says otherwise.
    void defaultSslMode_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("mode");
        // clang-format off
        QTest::newRow("remote name") << "postgresql://ana@db.example/team?case=x" << "require";
        QTest::newRow("remote address") << "postgresql://ana@10.0.0.5/team?case=x" << "require";
        QTest::newRow("name like localhost") << "postgresql://ana@localhost.example/team?case=x" << "require";
        QTest::newRow("just outside loopback") << "postgresql://ana@128.0.0.1/team?case=x" << "require";
        QTest::newRow("remote ipv6") << "postgresql://ana@[2001:db8::1]/team?case=x" << "require";
        QTest::newRow("chosen for a remote host") << "postgresql://ana@db.example/team?case=x&sslmode=disable" << "disable";
        QTest::newRow("loopback") << "postgresql://ana@127.0.0.1/team?case=x" << "prefer";
        QTest::newRow("loopback elsewhere") << "postgresql://ana@127.3.2.1/team?case=x" << "prefer";
        QTest::newRow("localhost") << "postgresql://ana@LocalHost/team?case=x" << "prefer";
        QTest::newRow("ipv6 loopback") << "postgresql://ana@[::1]/team?case=x" << "prefer";
        QTest::newRow("mapped loopback") << "postgresql://ana@[::ffff:127.0.0.1]/team?case=x" << "prefer";
        QTest::newRow("socket folder") << "postgresql://ana@%2Frun%2Fpostgresql/team?case=x" << "prefer";
        QTest::newRow("chosen for loopback") << "postgresql://ana@127.0.0.1/team?case=x&sslmode=verify-full" << "verify-full";
        // clang-format on
    }

    void defaultSslMode()
    {
        QFETCH(QString, address);
        QFETCH(QString, mode);
        QCOMPARE(ParseServerAddress(address).effectiveSslMode(), mode);
    }

    // However the address is wrong, a password written into it is never shown.
    void passwordNeverShown_data()
    {
        QTest::addColumn<QString>("address");
        // clang-format off
        QTest::newRow("plain") << "postgresql://ana:Zq9secret@db.example/team?case=x";
        QTest::newRow("slash in it") << "postgresql://ana:Zq9/secret@db.example/team?case=x";
        QTest::newRow("question mark in it") << "postgresql://ana:Zq9?secret@db.example/team?case=x";
        QTest::newRow("and a bad port") << "postgresql://ana:Zq9secret@db.example:99999/team?case=x";
        QTest::newRow("no database") << "postgresql://ana:Zq9secret@db.example";
        QTest::newRow("at in the case") << "postgresql://ana:Zq9secret@db.example/team?case=a@b";
        QTest::newRow("in the query") << "postgresql://ana@db.example/team?case=x&password=Zq9secret";
        QTest::newRow("in the query, first") << "postgresql://ana@db.example/team?PassWord=Zq9secret&case=x";
        QTest::newRow("key's password in the query") << "postgresql://ana@db.example/team?case=x&sslpassword=Zq9secret&sslmode=require";
        // clang-format on
    }

    void passwordNeverShown()
    {
        QFETCH(QString, address);
        try {
            ParseServerAddress(address);
            QFAIL("an address with a password was taken");
        } catch (const CaseOpenError &error) {
            QVERIFY2(!error.message().contains(u"Zq9"), qPrintable(error.message()));
        }
    }

    void passwordLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("password"); // null: the line does not match
        const auto row = [](const char *name, const char *line, const char *password) {
            QTest::newRow(name) << QString::fromUtf8(line)
                                << (password ? QString::fromUtf8(password) : QString());
        };
        row("exact", "db.example:5432:team:ana:pw", "pw");
        row("wildcards", "*:*:*:ana:pw", "pw");
        row("other user", "db.example:5432:team:bob:pw", nullptr);
        row("other port", "db.example:5433:team:ana:pw", nullptr);
        row("star is whole field only", "db.*:5432:team:ana:pw", nullptr);
        row("escaped colon and backslash", "db.example:5432:team:ana:a\\:b\\\\c", "a:b\\c");
        row("comment", "#db.example:5432:team:ana:pw", nullptr);
        row("too few fields", "db.example:5432:team", nullptr);
    }

    void passwordLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, password);
        const ServerAddress address = ParseServerAddress(QStringLiteral("postgresql://ana@db.example/team?case=x"));
        const std::optional<QString> found = PasswordFileMatch(line, address);
        QCOMPARE(found.value_or(QString()), password);
        QCOMPARE(found.has_value(), !password.isNull());
    }

    // Kept across a restart in the order made; a second program takes a queue of its own; a
    // record set aside leaves the rest in order; a capture's bytes travel with their record;
    // the files are the user's alone.
    void queue()
    {
        QTemporaryDir dir;
        QStringList origins;
        const auto record = [&](const char *term) {
            QueuedRecord r;
            r.entry.kind = QString::fromLatin1(kSearch);
            r.entry.term = QString::fromUtf8(term);
            r.origin = QUuid::createUuid().toString(QUuid::WithoutBraces);
            origins.append(r.origin);
            return r;
        };
        const auto terms = [](const CaseQueue &queue) {
            QStringList list;
            for (const QueuedRecord &r : queue.first(100))
                list.append(r.entry.term);
            return list;
        };
        {
            CaseQueue first(dir.path());
            for (const char *term : {"one", "two ü", "three"})
                first.add(record(term));
            QFile capture(first.scratchFolder() + QStringLiteral("/c.png"));
            QVERIFY(capture.open(QIODevice::WriteOnly) && capture.write("png") == 3);
            capture.close();
            first.add(record("four"), capture.fileName());
            CaseQueue second(dir.path());
            QVERIFY(second.folder() != first.folder());
            QCOMPARE(second.size(), 0);
            for (const auto &[name, mode] : {std::pair("/000000000001.json", 0600), {"/000000000004.capture", 0600}, {"", 0700}, {"/scratch", 0700}}) {
                struct stat status = {};
                QCOMPARE(::stat(QFile::encodeName(first.folder() + QLatin1StringView(name)).constData(), &status), 0);
                QCOMPARE(int(status.st_mode & 0777), mode);
            }
        }
        CaseQueue again(dir.path());
        QCOMPARE(terms(again), QStringList({"one", "two ü", "three", "four"}));
        QCOMPARE(again.first(4).at(3).origin, origins.at(3));
        again.remove(again.first(1));
        again.setAside(again.first(1).at(0), QStringLiteral("refused"));
        QCOMPARE(terms(again), QStringList({"three", "four"}));
        QString problem;
        QCOMPARE(again.captureOf(again.first(2).at(1), problem), QByteArray("png"));
        QVERIFY(QFile::exists(again.folder() + QStringLiteral("/refused/") + QStringLiteral("000000000002.json")));
    }
};

QTEST_GUILESS_MAIN(TestServerAddress)
#include "tst_serveraddress.moc"
