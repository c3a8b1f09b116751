#include "app/core/utils/uuid.h"

#include <QtCore/QUuid>

namespace morvik {

QString newUuidV4() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

} // namespace morvik
