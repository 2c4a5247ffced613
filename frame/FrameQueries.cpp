#include "frame/FrameQueries.h"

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

} // namespace frame
