#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

namespace morvik {

// One document a register's form offers to upload.
struct DocumentUploadChoice {
    QString label;
    QString icon; // a Material icon name
    QString kind; // the document kind, e.g. "AadhaarCard"
};

// The document upload page for a record's document of `kind`: a photo goes under "Identity", every
// other document under "Joining". The values are query-encoded.
QString documentUploadLocation(const QString& kind, const QString& ownerId);
// The same page with the category given; an empty owner is left out.
QString documentUploadLocation(const QString& category, const QString& kind, const QString& ownerId);

// Outlined buttons, each with its document's icon and label, in a row that wraps with 16 between them.
// A press hands the button's kind to `onPressed`; without one the buttons start nothing.
class DocumentUploadButtons final : public QWidget {
    Q_OBJECT

public:
    DocumentUploadButtons(const std::vector<DocumentUploadChoice>& choices,
                          std::function<void(const QString& kind)> onPressed, QWidget* parent = nullptr);
};

} // namespace morvik
