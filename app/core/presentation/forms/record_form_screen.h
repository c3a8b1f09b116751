#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;
class QVBoxLayout;

namespace morvik {

class MorvikPrimaryButton;
class MorvikTextField;

// A required field's check: "Required" when the text is empty (after trimming, when `trims`).
std::function<std::optional<QString>(const QString&)> requiredFieldCheck(bool trims = false);

// The family of a register's simple forms: a centred column of fields, created for a new record (no id)
// or to edit the record with the id. In edit mode Save waits for the record: it is disabled until the
// record has loaded and stays so after a failed load. A save disables it until its outcome; a refusal or
// a failure shows its message and enables it again, a success refreshes the list and leaves the form.
class RecordFormScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxFormWidth = 600;

    const std::optional<QString>& recordId() const { return id_; }
    bool isEditing() const { return id_.has_value(); }
    MorvikPrimaryButton* saveButton() const { return save_; }
    // The text field (a numeric field's too) or the switch with the label, or null.
    MorvikTextField* textField(const QString& label) const;
    QAbstractButton* switchField(const QString& label) const;

protected:
    // `listRoute` is where the form goes when it was not opened over another page.
    RecordFormScreen(ProviderContainer& container, std::optional<QString> id, QString listRoute, QWidget* parent);

    // A required text field: "Required" when empty (after trimming, when `trims`).
    MorvikTextField* addTextField(const QString& label, const QString& text, bool trims = false);
    // Adds `row`, whose `field` is checked on save under `label`.
    void addCheckedRow(QWidget* row, const QString& label, MorvikTextField* field);
    // Adds `row`, whose fields are checked on save, each under its label.
    void addCheckedRow(QWidget* row, const std::vector<std::pair<QString, MorvikTextField*>>& fields);
    // Adds `row`, whose own check runs on save with the fields' (true when it passes).
    void addCheckedRow(QWidget* row, std::function<bool()> check);
    QAbstractButton* addSwitch(const QString& label, bool on);
    void addRow(QWidget* row);
    // The column's widest, `maxFormWidth` unless a form says otherwise.
    void setMaximumFormWidth(int width);
    // Adds Save last; call once every field is there. In edit mode it starts the read of the record.
    void finish(const QString& saveLabel);

    // Every field's check, each showing its message.
    bool validateAll();

    // The screen's part of the edit: read the record and fill the fields from it.
    virtual FailureOr<void> loadRecord(const QString& id) = 0;
    virtual FailureOr<void> saveRecord() = 0;
    virtual void invalidateList() = 0;
    // Asked once every field passed, with Save disabled: a message refuses the save and shows.
    virtual std::optional<QString> refuseSave() { return std::nullopt; }
    virtual void save();

    void showMessage(const QString& message);
    void leave();
    void setSaving(bool saving);

    ProviderContainer& container_;
    ConsumerScope scope_;

private:
    void load();

    std::optional<QString> id_;
    QString listRoute_;
    QWidget* form_;
    QVBoxLayout* column_;
    MorvikPrimaryButton* save_ = nullptr;
    std::vector<std::pair<QString, MorvikTextField*>> textFields_;
    std::vector<std::pair<QString, QAbstractButton*>> switches_;
    std::vector<std::function<bool()>> rowChecks_;
    bool loaded_ = false;
};

} // namespace morvik
