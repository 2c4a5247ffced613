#pragma once
// The rows the database benchmarks read and write: a register-like table of
// eight columns (texts, an amount, whole and real numbers, a date, a yes/no).
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdlib>

namespace bench {

// The command line of a database benchmark: "[rows] [runs]".
struct Counts {
    int rows = 100000;
    int runs = 5;
};

inline Counts counts(int argc, char** argv)
{
    Counts c;
    if (argc > 1)
        c.rows = std::atoi(argv[1]);
    if (argc > 2)
        c.runs = std::atoi(argv[2]);
    return c;
}

// The table's columns after its counter, and its Access DDL.
inline QStringList rowColumns()
{
    return {QStringLiteral("Cognome"), QStringLiteral("Nome"),   QStringLiteral("Comune"), QStringLiteral("Importo"),
            QStringLiteral("Quantita"), QStringLiteral("Valore"), QStringLiteral("Data"),   QStringLiteral("Attivo")};
}

inline QString createTable(const QString& table, bool withCounter)
{
    return QStringLiteral("create table %1 (%2Cognome text(50), Nome text(50), Comune text(50), Importo currency, "
                          "Quantita long, Valore double, Data datetime, Attivo yes/no)")
        .arg(table, withCounter ? QStringLiteral("id counter primary key, ") : QString());
}

inline QList<QVariantList> makeRows(int count)
{
    QList<QVariantList> rows;
    rows.reserve(count);
    const QDateTime base(QDate(2020, 1, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i)
        rows.append({QStringLiteral("Cognome%1").arg(i), QStringLiteral("Nome%1").arg(i % 977),
                     QStringLiteral("Comune di prova %1").arg(i % 101), double(i % 100000) / 100.0, i, i * 1.5,
                     base.addSecs(qint64(i) * 37), i % 2 != 0});
    return rows;
}

} // namespace bench
