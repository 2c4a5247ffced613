/*
 * Builds the suite's error, keeping the description both in std::runtime_error, so what() returns
 * it, and in a QString for description(). errorOf keeps a caught platform::Error with its number
 * and makes any other exception error 5.
 */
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

Error errorOf(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const Error*>(&e))
        return *error;
    return Error(Error::InvalidProcedureCall, QString::fromLocal8Bit(e.what()));
}

} // namespace platform
