#pragma once
// A fixture installation in a test's folder: the suite database with its
// companies, the reference structure database and company files, all made
// with Access DDL through the suite's SQLite dialect, and a runner of the real
// Schemora program on it.
#include "platform/db/Connection.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

class TestInstallation {
public:
    explicit TestInstallation(const QString& folder);

    const QString& folder() const { return m_folder; }
    QString file(const QString& relative) const;

    // A new SQLite file with the statements applied (Access dialect).
    void createDatabase(const QString& relative, const QStringList& statements) const;
    platform::db::ConnectionPtr open(const QString& relative) const;

    // The shipped suite database, reference structure and demo company in place of
    // the fixture's, writable by this user. False (with the file in failure) when
    // one cannot be copied.
    bool takeShippedDemo(QString* failure) const;

    // An Access company whose file is database/<file> (AddPath true).
    void addAccessCompany(const QString& code, const QString& fileDatabase) const;
    void addCompany(const QString& code, const QVariant& connectionText, const QVariant& database,
                    const QVariant& connectionTail, const QVariant& addPath) const;

    struct RunResult {
        int code = -1;
        bool finished = false;
        QStringList messages; // the boxes shown ("box|title|text")
    };
    // Runs bin/Schemora with one argument, the boxes logged and answered by default.
    RunResult run(const QString& argument) const;
    // Starts bin/Schemora on the company without waiting (no display needed);
    // uiLog, when given, receives the boxes.
    void start(QProcess& process, const QString& code, const QString& uiLog = {}) const;
    RunResult run(const char* code) const { return run(m_folder + u',' + QString::fromUtf8(code)); }

private:
    QString m_folder;
};

// The schema of a SQLite file as text (every object's definition), and its rows.
QString sqliteSchema(platform::db::Connection& c);
QString sqliteContents(platform::db::Connection& c);

// Readable failures.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << "[\n  " << l.join(QStringLiteral("\n  ")).toStdString() << "\n]"; }
