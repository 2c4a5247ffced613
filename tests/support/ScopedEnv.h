/*
 * Remembers whether the variable was set, and its old bytes, before writing the new value. The
 * destructor writes the old bytes back or unsets the variable.
 */
#pragma once
// Sets an environment variable for a scope and puts it back as it was.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ScopedEnv(const char* name, const QString& value) : ScopedEnv(name, value.toLocal8Bit()) {}
    ScopedEnv(const char* name, const char* value) : ScopedEnv(name, QByteArray(value)) {}
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Holds the caller's pointer, so the name must outlive the object, as a string literal does.
    const char* m_name;
    // Kept apart from m_old because an unset variable and an empty one both read as empty bytes.
    bool m_had;
    QByteArray m_old;
};
