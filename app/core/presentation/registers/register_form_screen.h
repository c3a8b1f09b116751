#pragma once

#include "app/core/presentation/forms/record_form_screen.h"
#include "app/core/presentation/registers/register_form_description.h"

#include <memory>

namespace morvik {

template <class T> class AppDropdownField;

// Creates a register record (no id) or edits the record with the id, as its description gives the
// fields: section by section, one or two to a line, each text checked on save ("Required" when a
// required one is empty, then its own check, the message under the field), each choice with its start
// value. The record's values without an input on the page are the edited record's, or a new record's
// start values. An edited record's value outside a choice's list shows as an extra entry and is saved
// unchanged unless another is chosen. A page pushed over the form (the document upload) finds it as it
// was left when it goes. An edit page whose record could not be loaded shows why and offers no save,
// so it never makes a new record in place of that one.
class RegisterFormScreen : public RecordFormScreen {
    Q_OBJECT

public:
    static constexpr int headingSize = 18;

    // The choice with the key, or null.
    AppDropdownField<QString>* choiceField(const QString& key) const;
    // The record being edited, once it has loaded; none for a new record or another kind of record.
    template <class Record> std::optional<Record> loadedRecord() const {
        const auto* typed = dynamic_cast<const RegisterFormModelOf<Record>*>(model_.get());
        return typed ? typed->loaded() : std::nullopt;
    }

protected:
    RegisterFormScreen(ProviderContainer& container, RegisterFormPlan plan, std::optional<QString> id, QWidget* parent);

    FailureOr<void> loadRecord(const QString& id) override;
    FailureOr<void> saveRecord() override;
    void invalidateList() override;

private:
    struct Choice {
        QString key;
        QStringList entries;
        QString value;
        AppDropdownField<QString>* field;
    };

    QWidget* fieldOf(const RegisterFieldShape& shape);
    void addLine(const std::vector<QWidget*>& widgets, const std::vector<RegisterFieldShape>& shapes);
    void fill(const RegisterFieldValues& values);
    RegisterFieldValues typed() const;
    void restoreDraft();
    void openUpload(const QString& kind);

    RegisterFormPlan plan_;
    std::shared_ptr<RegisterFormModel> model_;
    std::vector<std::pair<QString, MorvikTextField*>> texts_;
    // Each choice's value lives here: the field shows it and tells it of every change.
    std::vector<std::unique_ptr<Choice>> choices_;
    // Back from a page pushed over it with the record loaded: the record is not read again.
    bool restored_ = false;
};

} // namespace morvik
