#include "tools/schemaupgrade/PassedOver.h"

#include "platform/errors/Error.h"

Q_LOGGING_CATEGORY(lcSchemora, "brixola.schemora")

namespace schemora {

void logPassedOver(const QString& what, const std::exception& failure)
{
    if (const auto* error = dynamic_cast<const platform::Error*>(&failure))
        qCWarning(lcSchemora).noquote() << what << "- passed over:" << error->number() << error->description();
    else
        qCWarning(lcSchemora).noquote() << what << "- passed over: 0" << failure.what();
}

} // namespace schemora
