#pragma once

#include "app/features/admissions/domain/admission.h"

#include <QtWidgets/QWidget>

#include <map>
#include <optional>

class QLabel;
class QPushButton;

namespace morvik {

class DateRow;
class MorvikTextField;
class ProviderContainer;
template <class T> class AppDropdownField;

// The enquiry form: the applicant's and parents' names, date of birth, gender, mobile, address and the
// class applied for. A 10-digit mobile and a date of birth not after today are required; a message under
// the field says what is wrong and nothing is saved. "Save Enquiry" saves it and waits: on success the form closes, on
// a failure its message shows and the form keeps what was typed. "Print Enquiry" only announces the printing.
class AdmissionFormScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxFormWidth = 600;

    explicit AdmissionFormScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The text field labelled `label` ("First Name"), or null.
    MorvikTextField* field(const QString& label) const;
    DateRow* dateOfBirth() const { return dateOfBirth_; }
    AppDropdownField<QString>* gender() const { return gender_; }
    QLabel* dateOfBirthError() const { return dateOfBirthError_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* printButton() const { return print_; }

private:
    void save();
    // The message under the date of birth: none given, or `today` or later.
    std::optional<QString> dateOfBirthProblem(const QDate& today) const;
    // Shows the date of birth's message, or hides it when there is none; whether the date is valid.
    bool showDateOfBirthProblem();
    EnquiryFields typed() const;

    ProviderContainer& container_;
    std::map<QString, MorvikTextField*> fields_;
    DateRow* dateOfBirth_;
    QLabel* dateOfBirthError_;
    AppDropdownField<QString>* gender_;
    QString chosenGender_;
    QPushButton* save_;
    QPushButton* print_;
};

} // namespace morvik
