#pragma once

#include "app/core/presentation/registers/personnel_register.h"
#include "app/core/presentation/forms/record_form_screen.h"

#include <QtCore/QDateTime>

namespace morvik {

template <class T> class AppDropdownField;

// Creates a register record (no id) or edits the record with the id: the personal, professional and
// contact fields by section, every text required (only an empty text is missing), the choices with
// their start values, and the seven document upload buttons. The values without an input on the page
// (the address, its city, state, PIN code and country, the two dates) are the edited record's, or a new
// record's start values. An edited record's value outside a choice's list shows as an extra entry and
// is saved unchanged unless another is chosen. A page pushed over the form (the document upload) finds
// it as it was left when it goes. An edit page whose record could not be loaded shows why
// and offers no save, so it never makes a new record in place of that one.
class RegisterFormScreen : public RecordFormScreen {
    Q_OBJECT

public:
    static constexpr int headingSize = 18;

    const std::optional<PersonnelRecord>& loadedRecord() const { return loaded_; }
    AppDropdownField<QString>* genderField() const { return gender_; }
    AppDropdownField<QString>* statusField() const { return status_; }
    // The role choice (staff), else null.
    AppDropdownField<QString>* roleField() const { return role_; }
    // The record the form would save now.
    PersonnelRecord entered() const;

protected:
    RegisterFormScreen(ProviderContainer& container, const PersonnelRegister& table, std::optional<QString> id,
                       QWidget* parent);

    FailureOr<void> loadRecord(const QString& id) override;
    FailureOr<void> saveRecord() override;
    void invalidateList() override;

private:
    MorvikTextField* text(const QString& label);
    void addPair(MorvikTextField* first, MorvikTextField* second);
    AppDropdownField<QString>* addChoice(const QString& label, const QStringList& choices, QString* value);
    void fill(const PersonnelRecord& record);
    void showChoices();
    void restoreDraft();
    void openUpload(const QString& kind);

    const PersonnelRegister& table_;
    std::optional<PersonnelRecord> loaded_;
    QString genderValue_ = QStringLiteral("Male");
    QString statusValue_ = QStringLiteral("Full-Time");
    QString roleValue_;
    QDateTime opened_;
    AppDropdownField<QString>* gender_ = nullptr;
    AppDropdownField<QString>* status_ = nullptr;
    AppDropdownField<QString>* role_ = nullptr;
    struct Choice {
        AppDropdownField<QString>* field;
        QStringList choices;
    };
    std::vector<Choice> choices_;
    std::vector<std::pair<QString, MorvikTextField*>> texts_;
    // Back from a page pushed over it with the record loaded: the record is not read again.
    bool restored_ = false;
};

// Experience as the form reads it: a whole number, blanks around it ignored, else 0.
qint64 personnelExperienceYears(const QString& text);

} // namespace morvik
