#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class QAbstractButton;

namespace morvik {

class ContentSlot;
struct PersonnelRecord;
struct PersonnelRegister;

// One register record read-only: a profile column (photo, name, employee ID) beside the sections of
// labelled values. The record is asked for each time the page is built (and again when the register
// changes); a failed lookup shows the failure's message, a register without its repository the table's
// load error. The staff page adds a photo button on the avatar and a row per document kind, whose
// upload button only administrators may press.
class RegisterDetailsScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int avatarRadius = 60;
    static constexpr int leftColumnWidth = 200;
    static constexpr int columnGap = 24;
    static constexpr int labelWidth = 120;
    static constexpr int headingSize = 18;

    const QString& recordId() const { return id_; }
    ContentSlot* contentSlot() const { return slot_; }
    // The value shown under `label` in the section `section`, or none.
    std::optional<QString> detailValue(const QString& section, const QString& label) const;
    // The photo button on the avatar (staff), or null.
    QAbstractButton* photoButton() const;
    // The upload button of the document row labelled `label` (staff), or null.
    QAbstractButton* documentButton(const QString& label) const;

protected:
    RegisterDetailsScreen(ProviderContainer& container, const PersonnelRegister& table, QString id, QWidget* parent);

private:
    void load();
    QWidget* profile(const PersonnelRecord& record);
    QWidget* avatar(const PersonnelRecord& record);
    void showDocumentRows();

    ProviderContainer& container_;
    const PersonnelRegister& table_;
    ConsumerScope scope_;
    QString id_;
    ContentSlot* slot_;
    // The document rows of the profile shown (staff), rebuilt when the sign-in changes.
    QPointer<ContentSlot> documents_;
};

} // namespace morvik
