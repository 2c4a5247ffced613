#include "platform/errors/Error.h"

namespace platform {

Error::Error(int number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

QString Error::numberAndDescription() const
{
    return QString::number(m_number) + QStringLiteral(" - ") + m_description;
}

Error objectNotSet()
{
    return Error(Error::ObjectNotSet, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
}

Error overflow()
{
    return Error(Error::Overflow, QStringLiteral("Overflow"));
}

} // namespace platform
