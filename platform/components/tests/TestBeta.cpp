// Component library with a version of its own.
#include "platform/components/ComponentExport.h"

#undef BRX_VERSION_MAJOR
#undef BRX_VERSION_MINOR
#undef BRX_VERSION_PATCH
// Redefined after the include and before the library macro below expands, so that macro sees
// 3.14.159 in place of any earlier value.
#define BRX_VERSION_MAJOR 3
#define BRX_VERSION_MINOR 14
#define BRX_VERSION_PATCH 159

BRX_COMPONENT_LIBRARY({"TestBeta.Configura", []() -> QObject* {
                           auto* object = new QObject;
                           object->setObjectName(QStringLiteral("Beta"));
                           return object;
                       }})
