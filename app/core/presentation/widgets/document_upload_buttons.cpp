/*
 * Composes the upload page's location with its query, and builds a wrapping row of buttons that
 * report which document kind was pressed. The two meet only through the kind: the buttons do not
 * navigate, so the handler decides what to do with it.
 */
#include "app/core/presentation/widgets/document_upload_buttons.h"

#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/icon_push_button.h"

#include <QtCore/QUrlQuery>

namespace morvik {

// The match is case-sensitive and finds "Photo" anywhere in the kind: "StudentPhoto" gives
// "Identity", "AadhaarCard" gives "Joining".
QString documentUploadLocation(const QString& kind, const QString& ownerId) {
    return documentUploadLocation(
        kind.contains(QStringLiteral("Photo")) ? QStringLiteral("Identity") : QStringLiteral("Joining"), kind, ownerId);
}

QString documentUploadLocation(const QString& category, const QString& kind, const QString& ownerId) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("category"), category);
    query.addQueryItem(QStringLiteral("kind"), kind);
    if (!ownerId.isEmpty()) query.addQueryItem(QStringLiteral("ownerId"), ownerId);
    return QStringLiteral("/dashboard/documents/upload?") + query.toString(QUrl::FullyEncoded);
}

DocumentUploadButtons::DocumentUploadButtons(const std::vector<DocumentUploadChoice>& choices,
                                             std::function<void(const QString& kind)> onPressed, QWidget* parent)
    : QWidget(parent) {
    auto* row = new FlowLayout(16, this);
    row->setContentsMargins(0, 0, 0, 0);
    for (const DocumentUploadChoice& choice : choices) {
        std::function<void()> press;
        // Wrapping an empty `onPressed` would make a non-empty `press` that throws when called;
        // left empty, `press` makes the button connect nothing.
        if (onPressed) press = [onPressed, kind = choice.kind] { onPressed(kind); };
        auto* button = new IconPushButton(ButtonKind::outlined, choice.icon, choice.label, std::move(press));
        button->setObjectName(QStringLiteral("upload") + choice.kind);
        row->addWidget(button);
    }
}

} // namespace morvik
