/*
 * Runs each query of a template on its data file and keeps the resulting recordsets under the
 * query's lower-cased name, so rows() finds them in any letter case. A template with no queries
 * needs no file and opens none; open and query failures are rethrown with the file and query
 * named.
 */
#include "platform/report/DataSet.h"

#include "platform/db/AccessFile.h"
#include "platform/errors/Error.h"

namespace platform::report {

DataSet::DataSet(const Template& report, const QString& dataFile)
{
    if (report.queries.isEmpty())
        return;
    if (dataFile.isEmpty())
        throw Error(Error::FileNotFound,
                    QStringLiteral("Il modello di stampa '%1' non indica il file dei dati.").arg(report.file));
    db::ConnectionPtr connection;
    try {
        connection = db::openReadOnly(dataFile);
    } catch (const Error& e) {
        throw Error(e.number(), QStringLiteral("File dei dati '%1': %2").arg(dataFile, e.description()));
    }
    for (const Query& q : report.queries) {
        try {
            // The key is lower-cased, so two queries whose names differ only in case share one
            // entry, and the later one replaces the earlier.
            m_rows.insert(q.name.toLower(), connection->openRecordset(q.sql));
        } catch (const Error& e) {
            throw Error(e.number(), QStringLiteral("Modello di stampa '%1', query \"%2\" sul file dei dati '%3': %4")
                                        .arg(report.file, q.name, dataFile, e.description()));
        }
    }
    connection->close();
}

db::Recordset* DataSet::rows(const QString& query) const
{
    const auto it = m_rows.constFind(query.toLower());
    return it == m_rows.cend() ? nullptr : it.value().get();
}

} // namespace platform::report
