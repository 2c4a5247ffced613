/*
 * Builds the connection texts a new company is registered with, from the engine, the safe name and
 * the typed server data. It also checks beforehand that the typed values cannot add keys of their
 * own to those texts. The port helpers leave the default port out, and the two character checks
 * back refusedServerValue.
 */
#include "tools/companycreator/Registration.h"

namespace fondaria {

namespace {

QString sqlServerPortPart(const QString& port)
{
    // Port 1433 or an empty port gives an empty part; port 1500 gives ",1500", so Data Source
    // reads host,1500.
    return port.isEmpty() || port == u"1433" ? QString() : u',' + port;
}

QString mySqlPortPart(const QString& port)
{
    return port.isEmpty() || port == u"3306" ? QString() : QStringLiteral(";Port=") + port;
}

bool hasControlCharacter(const QString& value)
{
    for (const QChar c : value) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

bool hasAnyOf(const QString& value, QStringView characters)
{
    for (const QChar c : characters) {
        if (value.contains(c))
            return true;
    }
    return false;
}

} // namespace

Registration registrationFor(const CreatorTarget& target, DriverChoice choice)
{
    const ServerData& s = target.server;
    switch (target.kind) {
    case DatabaseKind::Access:
        // Access needs no server data: the database is the name plus .mdb, and AddPath is true.
        return {QString::fromUtf16(kAccessConnessione), target.name + QStringLiteral(".mdb"),
                QString::fromUtf16(kAccessConnessione2), true};
    case DatabaseKind::SqlServer:
        return {QStringLiteral("Provider=SqlOleDb;Data Source=") + s.host + sqlServerPortPart(s.port)
                    + QStringLiteral(";Initial Catalog="),
                target.name,
                QStringLiteral(";User id=") + s.user + QStringLiteral(";Password=") + s.password
                    + QStringLiteral(";Persist Security Info=true;"),
                false};
    case DatabaseKind::MySql: {
        // Only DriverChoice::Alternative picks the older driver name; Primary and None both get
        // the newer one.
        const QString driver = choice == DriverChoice::Alternative ? QStringLiteral("Driver={MySQL ODBC 3.51 Driver};")
                                                                   : QStringLiteral("Driver={MySQL ODBC 5.1 Driver};");
        return {driver + QStringLiteral("Server=") + s.host + mySqlPortPart(s.port) + QStringLiteral(";Database="),
                target.name,
                QStringLiteral("; User=") + s.user + QStringLiteral(";Password=") + s.password
                    + QStringLiteral(";Option=3;"),
                false};
    }
    case DatabaseKind::None:
        break;
    }
    return {};
}

QString refusedServerValue(const ServerData& server)
{
    // The password may hold = and quotes, unlike the other three fields, since only ; and braces
    // are checked for it below.
    const QStringView forbidden = u";={}\"'";
    const struct {
        const QString& value;
        const char* caption;
    } fields[] = {{server.host, "Host"}, {server.port, "Porta"}, {server.user, "Utente"}};
    for (const auto& field : fields) {
        if (hasAnyOf(field.value, forbidden) || hasControlCharacter(field.value))
            return QStringLiteral("Il campo \"%1\" contiene caratteri non ammessi: ; = { } virgolette, apici "
                                  "e caratteri di controllo non sono consentiti.")
                .arg(QLatin1String(field.caption));
    }
    if (hasAnyOf(server.password, u";{}"))
        return QStringLiteral("La password della banca dati non può contenere i caratteri ; { }.");
    return {};
}

} // namespace fondaria
