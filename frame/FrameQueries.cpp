/*
 * Wraps each SQL statement of the frame in a function that takes the host object and returns the
 * recordset it opens. Values are bound as "?" parameters. Statements go to the host's company
 * (openrecordset), menu (OpenRecordsetMenu) or preferences (OpenRecordSetPreferenze) connection.
 * Only a table name, and in openRecordsContaining a column name checked against the table, are
 * pasted into the text.
 */
#include "frame/FrameQueries.h"

#include "platform/db/Dialect.h"
#include "platform/errors/Error.h"
#include "platform/host/Applicazione.h"

namespace frame {

RecordsetPtr openOperatorRow(platform::host::Applicazione& host, const QString& codiceUtente)
{
    return host.openrecordset(QStringLiteral("select * from operatori where codiceUtente=?"), {codiceUtente});
}

RecordsetPtr openModuleLinks(platform::host::Applicazione& host, const QString& modulo)
{
    return host.OpenRecordsetMenu(QStringLiteral("SELECT * FROM linkrapidi WHERE modulo=? ORDER BY ordine"), {modulo});
}

RecordsetPtr openModuleLinksInTableOrder(platform::host::Applicazione& host, const QString& modulo)
{
    return host.OpenRecordsetMenu(QStringLiteral("select * from linkrapidi where modulo=?"), {modulo});
}

RecordsetPtr openLink(platform::host::Applicazione& host, const QVariant& id)
{
    return host.OpenRecordsetMenu(QStringLiteral("SELECT * FROM linkrapidi WHERE id=?"), {id});
}

RecordsetPtr openQuickQuery(platform::host::Applicazione& host, const QString& nomequery)
{
    return host.OpenRecordsetMenu(QStringLiteral("SELECT * FROM queryrapide WHERE nomequery=?"), {nomequery});
}

RecordsetPtr openSavedViews(platform::host::Applicazione& host)
{
    return host.OpenRecordSetPreferenze(QStringLiteral("SELECT * FROM viste"));
}

RecordsetPtr openOperators(platform::host::Applicazione& host)
{
    return host.openrecordset(QStringLiteral("SELECT * FROM operatori"));
}

RecordsetPtr openRecordById(platform::host::Applicazione& host, const QString& table, const QVariant& id)
{
    // The table is pasted with arg() and only the id is bound: table "clienti" and id 7 give
    // "select * from clienti where id=?" with 7 bound.
    return host.openrecordset(QStringLiteral("select * from %1 where id=?").arg(table), {id});
}

RecordsetPtr openRecordsContaining(platform::host::Applicazione& host, const QString& table, const QString& column,
                                   const QString& text)
{
    const platform::db::ConnectionPtr company = host.companyConnection();
    if (!company)
        throw platform::objectNotSet();
    // The column is pasted into the statement: only a column of the table is.
    const auto find = [&](const QList<platform::db::ColumnInfo>& columns) {
        for (const platform::db::ColumnInfo& info : columns) {
            // Matching ignores case and the argument's outer blanks, and returns the table's own
            // spelling, so " NOME" finds "Nome" and "Nome" is pasted.
            if (info.name.compare(column.trimmed(), Qt::CaseInsensitive) == 0)
                return info.name;
        }
        return QString();
    };
    QString name = find(company->tableColumns(table));
    // a column another workstation added since this connection read the table
    if (name.isEmpty())
        name = find(company->freshTableColumns(table));
    if (name.isEmpty())
        throw platform::Error(platform::Error::ItemNotFound,
                              QStringLiteral("La tabella %1 non ha la colonna \"%2\".").arg(table, column));
    // The '%' on each side make the dialect's LIKE value match anywhere: "ab" becomes "%ab%" when
    // the dialect leaves it unchanged.
    const QString pattern = QLatin1Char('%') + company->dialect().likePatternValue(text) + QLatin1Char('%');
    return host.openrecordset(QStringLiteral("select * from %1 where %2 like ?").arg(table, name), {pattern});
}

RecordsetPtr openAllRecords(platform::host::Applicazione& host, const QString& table)
{
    return host.openrecordset(QStringLiteral("select * from %1").arg(table));
}

} // namespace frame
