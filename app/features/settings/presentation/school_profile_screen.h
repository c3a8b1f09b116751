#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;
class SchoolProfileEditDialog;
struct SchoolProfile;

// The school profile, read only, with "Edit Profile": loading, "Error: <failure>" or the five rows.
class SchoolProfileScreen final : public QWidget {
    Q_OBJECT
public:
    explicit SchoolProfileScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ContentSlot* content() const { return slot_; }
    // Opens the edit dialog over the shown profile; null while none is shown.
    SchoolProfileEditDialog* openEditDialog();

private:
    QWidget* profileView(const SchoolProfile& profile);

    ConsumerScope scope_;
    ContentSlot* slot_;
    QPointer<SchoolProfileEditDialog> dialog_;
};

} // namespace morvik
