/*
 * Reads and writes the four proxy settings as text through the platform settings store. Flags and
 * the port are parsed on read, and error 13 is thrown when the text does not fit the type.
 */
#include "updater/app/ProxySettings.h"

#include "platform/errors/Error.h"
#include "platform/settings/Settings.h"

#include <QRegularExpression>

namespace tidewell::proxysettings {

namespace {

const QString kApplication = QStringLiteral("Varello");
const QString kSection = QStringLiteral("Tidewell");
const QString kProxy = QStringLiteral("Proxy");
const QString kAddress = QStringLiteral("Proxy_Adr");
const QString kPort = QStringLiteral("Proxy_Port");
const QString kWait = QStringLiteral("Attesa");

constexpr int kTypeMismatch = 13;

QString stored(const QString& key, const QString& defaultValue)
{
    return platform::settings::GetSetting(kApplication, kSection, key, defaultValue);
}

[[noreturn]] void typeMismatch(const QString& key)
{
    throw platform::Error(kTypeMismatch, QStringLiteral("Tipo non corrispondente (%1)").arg(key));
}

// "True"/"False" in any case, or a number (not zero is true), as a flag was read.
bool readFlag(const QString& key)
{
    // A missing flag reads as False. Example: " TRUE " trims to true; "-1" and "2" read as true,
    // "0" as false, and "yes" throws.
    const QString text = stored(key, QStringLiteral("False")).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        typeMismatch(key);
    return number != 0;
}

QString flagText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

bool readUseProxy()
{
    return readFlag(kProxy);
}

QString readAddress()
{
    return stored(kAddress, QString());
}

quint16 readPort()
{
    const QString text = stored(kPort, QStringLiteral("0"));
    // Checking the raw text first stops toUInt from quietly giving 0 for non-digits and ensures
    // the value fits quint16: "70000" throws, and " 8080 " reads as 8080.
    if (!isValidPort(text))
        typeMismatch(kPort);
    return static_cast<quint16>(text.trimmed().toUInt());
}

bool readWait()
{
    return readFlag(kWait);
}

void readAll(ProxyValues& values)
{
    values.useProxy = readUseProxy();
    values.address = readAddress();
    values.port = readPort();
    values.wait = readWait();
}

bool isValidPort(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    const QString trimmed = text.trimmed();
    // The pattern caps the text at five digits before toUInt, so the 65535 check never sees an
    // overflowed number. "00080" passes; "+80" and "-1" fail.
    return digits.match(trimmed).hasMatch() && trimmed.toUInt() <= 65535;
}

bool save(bool useProxy, const QString& address, const QString& port, bool wait, QString* error)
{
    using platform::settings::SaveSetting;
    // The && chain stops at the first failed write. The later keys are left unwritten, and error
    // holds the reason for that write.
    return SaveSetting(kApplication, kSection, kProxy, flagText(useProxy), error)
        && SaveSetting(kApplication, kSection, kAddress, address, error)
        && SaveSetting(kApplication, kSection, kPort, port, error)
        && SaveSetting(kApplication, kSection, kWait, flagText(wait), error);
}

} // namespace tidewell::proxysettings
