#pragma once
// What the machine says about itself: the defaults of the host's workstation values.
#include <QString>

namespace brixoapplicazione::workstation {

QString hostName();
// First IPv4 address of an interface that is up and not the loopback; the
// loopback address when there is none.
QString localIp();
// Hardware address of that interface (or of the first one that has one), in the
// "AA:BB:CC:DD:EE:FF" form; empty when the machine shows none.
QString macAddress();

} // namespace brixoapplicazione::workstation
