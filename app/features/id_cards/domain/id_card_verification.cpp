/*
 * Picks the admission number out of a text: "7|A12|x|y|z" gives "A12", while "A12|x" stays whole.
 */
#include "app/features/id_cards/domain/id_card_verification.h"

#include <QtCore/QStringList>

namespace morvik {

QString idCardAdmissionNumberIn(const QString& text) {
    const QString trimmed = text.trimmed();
    const QStringList parts = trimmed.split(QLatin1Char('|'));
    return parts.size() < 5 ? trimmed : parts[1];
}

} // namespace morvik
