#pragma once
// A control's design-time properties as its host form stores them: names and
// values, names matched without regard to letter case (the winning entry form
// stores them in lower case).
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace txttorricerca {

class PropertyBag {
public:
    PropertyBag() = default;
    PropertyBag(std::initializer_list<std::pair<QString, QVariant>> values);
    virtual ~PropertyBag() = default;

    // The stored value of a name, or defaultValue when none is stored.
    virtual QVariant ReadProperty(const QString& name, const QVariant& defaultValue) const;
    // Stores a value under a name (replacing one stored under any spelling of
    // it); a value equal to its default is not stored.
    virtual void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue);

    // The stored names, in the order they were first written.
    QStringList names() const;
    bool contains(const QString& name) const { return indexOf(name) >= 0; }

private:
    qsizetype indexOf(const QString& name) const;

    QList<std::pair<QString, QVariant>> m_values;
};

} // namespace txttorricerca
