// A library without the self-registration entry points.
#include "platform/components/ComponentExport.h"
#include "shell/tests/TinyConfigura.h"

extern "C" Q_DECL_EXPORT QObject* BrxCreateObject(const char*)
{
    return new tiny::Configura;
}
