/*
 * Reads the machine's name, an IPv4 address and a hardware address through Qt's host and network
 * APIs. localIp takes the first listed interface that is up, running, not loopback and has an IPv4
 * address. macAddress applies the same test and also requires a nonzero hardware address. It then
 * falls back to a looser second pass.
 */
#include "platform/host/impl/Workstation.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace brixoapplicazione::workstation {

namespace {

bool isUsable(const QNetworkInterface& nic)
{
    const auto flags = nic.flags();
    return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
        && !flags.testFlag(QNetworkInterface::IsLoopBack);
}

QString ipv4Of(const QNetworkInterface& nic)
{
    for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry.ip().toString();
    }
    return {};
}

// An empty string or the all-zero form counts as no hardware address, so the scan moves on to the
// next interface.
bool isRealHardwareAddress(const QString& address)
{
    return !address.isEmpty() && address != QLatin1String("00:00:00:00:00:00");
}

} // namespace

QString hostName()
{
    return QHostInfo::localHostName();
}

QString localIp()
{
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (!isUsable(nic))
            continue;
        const QString ip = ipv4Of(nic);
        if (!ip.isEmpty())
            return ip;
    }
    return QHostAddress(QHostAddress::LocalHost).toString();
}

QString macAddress()
{
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nic : all) {
        if (isUsable(nic) && !ipv4Of(nic).isEmpty() && isRealHardwareAddress(nic.hardwareAddress()))
            return nic.hardwareAddress();
    }
    // The second pass drops the up, running and IPv4 conditions and keeps only non-loopback with a
    // real address, so a down adapter's address still counts.
    for (const QNetworkInterface& nic : all) {
        if (!nic.flags().testFlag(QNetworkInterface::IsLoopBack) && isRealHardwareAddress(nic.hardwareAddress()))
            return nic.hardwareAddress();
    }
    return {};
}

} // namespace brixoapplicazione::workstation
