#pragma once

#include "app/core/presentation/registers/register_form_screen.h"
#include "app/features/students/domain/student.h"

#include <optional>

namespace morvik {

class TextController;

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

// Creates a student (no id) or edits the student with the id: the academic placement chosen from the
// structure lists, personal data with the date of birth, identifiers, parents and contact, the address
// filled from its PIN code, and the document upload buttons. The choices are built again whenever a
// structure list changes, and the address once master data is there; the entries stay.
//
// A new student carries its own UUID from the start: its uploads are filed under it and the record is
// created with it. A page pushed over the form (the document upload) finds it as it was left when it
// goes, the same new student.
//
// Save validates every field, refuses a missing class, session or section, then an admission, PEN,
// school register or NIC number that another student of the school in effect already has (every match
// of the search, not archived; a failed search stops the save with its message), then creates or
// updates the student and goes back. In edit mode Save waits for the record: it is disabled until it
// has loaded and stays so after a failed load; while a save runs it is disabled too.
class StudentFormScreen final : public RegisterFormScreen {
    Q_OBJECT

public:
    // The first page of students each duplicate search reads; a full page asks again for twice as many.
    static constexpr qint64 duplicateSearchPage = 50;

    StudentFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);

    // The id the route handed over; none for a new student.
    const std::optional<QString>& studentId() const { return recordId(); }
    // The record being edited, once it has loaded.
    std::optional<Student> loadedStudent() const { return loadedRecord<Student>(); }

    TextController& controller(StudentFormText text) const;
    // The message shown under the text's field, empty when none shows.
    QString errorText(StudentFormText text) const;
    MorvikTextField* textField(StudentFormText text) const;
    // The choices while they are dropdowns, else null.
    AppDropdownField<QString>* academicYearField() const;
    AppDropdownField<QString>* classField() const;
    AppDropdownField<QString>* sectionField() const;
    AppDropdownField<QString>* genderField() const;
    // The part with the three choices, whatever state they show.
    QWidget* academicPart() const;
    DateRow* dateOfBirthRow() const;
    QString dateOfBirthError() const;

    std::optional<QString> classId() const;
    std::optional<QString> sectionId() const;
    std::optional<QString> academicYearId() const;
};

} // namespace morvik
