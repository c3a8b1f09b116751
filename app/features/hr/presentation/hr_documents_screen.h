#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;
class FormDialog;
struct HrDocument;

// The employee documents of the signed-in user's reach: a row per record with its file's "Open" and its
// "Verify", and the "Employee document" dialog that uploads a file or describes a paper document.
class HrDocumentsScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HrDocumentsScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // Opens the add dialog, or null (with the reason shown) when the employees failed to load.
    FormDialog* addDocument();
    void verify(const HrDocument& document);

private:
    void render();
    // Stores what the dialog gave: an upload for a file with bytes, else a record alone.
    void save(const HrDocument& record, const QString& fileName, const QByteArray& bytes);

    ConsumerScope scope_;
    ContentSlot* list_;
};

// "<category> · <ownerType>/<ownerId>", then "Verified" or "Unverified", " · file attached" with a URL.
QString hrDocumentSubtitle(const HrDocument& document);

} // namespace morvik
