#pragma once

#include "app/core/presentation/registers/register_details_description.h"
#include "app/core/state/consumer_scope.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QVBoxLayout;

namespace morvik {

class ContentSlot;

// One register record read-only, as its description gives it: a profile column (avatar, name, code,
// for administrators the record's id as selectable text, and the register's own buttons) beside the
// sections of labelled values. The record is asked for each time the page is built (and again when the
// register changes); a failed lookup shows the failure's message, a register without its repository its
// load error, a read that throws the read error where one is given. What depends on the signed-in user
// (the id, the buttons, a section's own part) follows the sign-in; the grey texts follow the theme.
class RegisterDetailsScreen : public QWidget {
    Q_OBJECT

public:
    const QString& recordId() const { return id_; }
    // The read has not ended yet.
    bool isLoading() const { return loading_; }
    ContentSlot* contentSlot() const { return slot_; }
    // The value shown under `label` in the section `section`, or none.
    std::optional<QString> detailValue(const QString& section, const QString& label) const;
    // The record's id as the profile shows it, or none when it does not.
    std::optional<QString> shownRecordId() const;
    // The photo button on the avatar, or null.
    QAbstractButton* photoButton() const;
    // The button of the document row labelled `label`, or null.
    QAbstractButton* documentButton(const QString& label) const;

protected:
    RegisterDetailsScreen(ProviderContainer& container, RegisterDetailsPlan plan, QString id, QWidget* parent);

private:
    void load();
    void reload();
    QWidget* profile(const RegisterProfile& record);
    QWidget* profileColumn(const RegisterProfile& record);
    void showViewerParts();
    void applyTheme();

    ProviderContainer& container_;
    RegisterDetailsPlan plan_;
    ConsumerScope scope_;
    QString id_;
    ContentSlot* slot_;
    bool loading_ = true;
    // The parts of the profile shown that follow the sign-in, each with what it is made of.
    struct ViewerPart {
        QPointer<ContentSlot> slot;
        std::function<QWidget*(ProviderContainer&)> make;
    };
    std::vector<ViewerPart> viewerParts_;
};

// A document row of a details page: its icon and label and, when given, its button at the end, found by
// `RegisterDetailsScreen::documentButton` under the label.
QWidget* registerDocumentRow(const QString& icon, const QString& label, QAbstractButton* button = nullptr);

} // namespace morvik
