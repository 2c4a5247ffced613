#pragma once
// The proxy of the update downloads: four per-user settings (application Varello,
// section Tidewell, every value stored as text) and the run values the download
// uses.
#include <QString>

namespace tidewell {

struct ProxyValues {
    bool useProxy = false;
    QString address;
    quint16 port = 0;
    bool wait = false; // 4 s after each connection is started
};

namespace proxysettings {

// Each reader returns the stored value (the default when none is stored) and
// throws platform::Error 13 when the stored text is not of its type.
bool readUseProxy();
QString readAddress();
quint16 readPort();
bool readWait();
// The four, in this order, into the run values; the first that cannot be read
// throws, and the ones after it are not read.
void readAll(ProxyValues& values);

// A port as the window accepts it: a whole number from 0 to 65535.
bool isValidPort(const QString& text);
// Stores the four values: the flags as "True"/"False", address and port as typed.
// False when they cannot be written, with the system's reason in *error; the
// settings file is then left as it was.
bool save(bool useProxy, const QString& address, const QString& port, bool wait, QString* error = nullptr);

} // namespace proxysettings
} // namespace tidewell
