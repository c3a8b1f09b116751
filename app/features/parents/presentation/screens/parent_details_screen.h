#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/parents/domain/parent.h"

#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// One parent's profile: the pair with their code, the father's, the mother's and the contact's details,
// the address, the linked students (as chips, with a way to the student register) and the documents.
// It reads the parent when it opens and whenever the register changes; no edit or archive of its own.
class ParentDetailsScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int avatarRadius = 80;
    static constexpr int leftColumnWidth = 250;
    static constexpr int columnGap = 32;
    static constexpr int labelWidth = 150;

    ParentDetailsScreen(ProviderContainer& container, QString id, QWidget* parent = nullptr);

    const QString& parentId() const { return id_; }
    ContentSlot* contentSlot() const { return slot_; }
    // The value shown beside `label` in `section` ("Father Info", "Occupation"), or none without that row.
    std::optional<QString> detailValue(const QString& section, const QString& label) const;

private:
    void load();
    QWidget* profile(const Parent& parent);

    ProviderContainer& container_;
    ConsumerScope scope_;
    QString id_;
    ContentSlot* slot_;
};

// A detail's value: the text, or "N/A" when the record has none.
QString parentDetailText(const std::optional<QString>& value);

} // namespace morvik
