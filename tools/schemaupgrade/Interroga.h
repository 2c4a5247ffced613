#pragma once
// Engine-native statements on a connection's database, for the catalogue work
// (PRAGMAs, information_schema, the scratch tables): rows as value lists,
// failures as platform::Error.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace schemora::interroga {

QList<QVariantList> righe(QSqlDatabase& db, const QString& sql, const QVariantList& valori = {});
void esegui(QSqlDatabase& db, const QString& sql, const QVariantList& valori = {});

} // namespace schemora::interroga
