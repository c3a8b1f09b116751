#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/students/domain/student_repository.h"

#include <QtWidgets/QWidget>

#include <array>
#include <optional>

class QLabel;

namespace morvik {

class ContentSlot;
class DateRow;
class MasterDataService;
class MorvikPrimaryButton;
class MorvikTextField;
class PhoneField;
class PinCodeField;
class SearchableDropdown;
class TextController;
struct StudentFormDraft;
template <class T> class AppDropdownField;

// The texts the student form holds, one controller each.
enum class StudentFormText {
    admissionNumber,
    rollNumber,
    firstName,
    lastName,
    fatherName,
    motherName,
    mobile,
    email,
    address,
    city,
    state,
    district,
    country,
    pincode,
    aadhaarNumber,
    penNumber,
    schoolRegisterNumber,
    nicNumber,
};
inline constexpr std::size_t studentFormTextCount = 18;

// Creates a student (no id) or edits the student with the id: the academic placement chosen from the
// structure lists, personal data with the date of birth, identifiers, parents and contact, the address
// filled from its PIN code, and the document upload buttons. The choices are built again whenever a
// structure list changes, and the address once master data is there; the entries stay.
//
// A page pushed over the form (the document upload) finds it as it was left when it goes: the entries,
// and the id the new student's uploads were filed under, come back with it.
//
// Save validates every field, refuses an admission, PEN, school register or NIC number that another
// student of the school in effect already has (every match of the search, not archived; a failed
// search stops the save with its message), then creates or updates the student and goes back. In edit
// mode Save waits for the record: it is disabled until it has loaded and stays so after a failed load;
// while a save runs it is disabled too.
class StudentFormScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxFormWidth = 800;
    // The first page of students each duplicate search reads; a full page asks again for twice as many.
    static constexpr qint64 duplicateSearchPage = 50;

    StudentFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);

    // The id the route handed over; none for a new student.
    const std::optional<QString>& studentId() const { return id_; }
    // The id of the student the form stands for: the edited one's, or the new student's own UUID, which
    // its uploads are filed under and the record is created with.
    QString ownerId() const;
    // The record being edited, once it has loaded.
    const std::optional<Student>& loadedStudent() const { return loaded_; }

    // The text the record gets for the field, trimmed.
    QString entered(StudentFormText text) const;
    QString title() const;
    TextController& controller(StudentFormText text) const;
    // The message shown under the text's field, empty when none shows.
    QString errorText(StudentFormText text) const;
    MorvikTextField* textField(StudentFormText text) const;
    // The choices while they are dropdowns, else null.
    AppDropdownField<QString>* academicYearField() const { return academicYearField_; }
    AppDropdownField<QString>* classField() const { return classField_; }
    AppDropdownField<QString>* sectionField() const { return sectionField_; }
    AppDropdownField<QString>* genderField() const { return genderField_; }
    // The part with the three choices, whatever state they show.
    QWidget* academicPart() const;
    DateRow* dateOfBirthRow() const { return dateOfBirth_; }
    QString dateOfBirthError() const;
    PinCodeField* pinCodeField() const { return pinCode_; }
    MorvikPrimaryButton* saveButton() const { return save_; }

    const std::optional<QString>& classId() const { return classId_; }
    const std::optional<QString>& sectionId() const { return sectionId_; }
    const std::optional<QString>& academicYearId() const { return academicYearId_; }

private:
    QWidget* buildForm();
    QWidget* buildAddress();
    void showChoices();
    void showAddress();
    StudentFormDraft draft() const;
    void restore(const StudentFormDraft& draft);
    void load();
    void fill(const Student& student);
    void save();
    // True when the form has left for the page below.
    bool runSave();
    bool validateAll();
    bool validateChoices();
    // A failure of a search, a duplicate's message, or nothing when the values are free.
    std::optional<QString> duplicateMessage(StudentRepository& repository) const;
    Student studentFromFields() const;
    void setSaving(bool saving);
    void openUpload(const QString& kind);
    void leave();

    ProviderContainer& container_;
    ConsumerScope scope_;
    std::optional<QString> id_;
    QString newId_;
    QDateTime opened_;
    std::shared_ptr<MasterDataService> masterData_;
    std::array<TextController*, studentFormTextCount> controllers_{};

    QString gender_;
    std::optional<QString> classId_;
    std::optional<QString> sectionId_;
    std::optional<QString> academicYearId_;
    std::optional<Student> loaded_;
    bool saving_ = false;

    QLabel* title_ = nullptr;
    ContentSlot* choices_ = nullptr;
    ContentSlot* address_ = nullptr;
    AppDropdownField<QString>* academicYearField_ = nullptr;
    AppDropdownField<QString>* classField_ = nullptr;
    AppDropdownField<QString>* sectionField_ = nullptr;
    // Whether a choice's list is loaded and offers nothing: it cannot be made.
    std::array<bool, 3> emptyChoices_{};
    AppDropdownField<QString>* genderField_ = nullptr;
    DateRow* dateOfBirth_ = nullptr;
    QLabel* dateOfBirthError_ = nullptr;
    std::array<MorvikTextField*, studentFormTextCount> fields_{};
    PhoneField* phone_ = nullptr;
    PinCodeField* pinCode_ = nullptr;
    SearchableDropdown* city_ = nullptr;
    SearchableDropdown* state_ = nullptr;
    SearchableDropdown* district_ = nullptr;
    SearchableDropdown* country_ = nullptr;
    MorvikPrimaryButton* save_ = nullptr;
};

} // namespace morvik
