#pragma once

#include "app/core/presentation/forms/record_form_screen.h"
#include "app/features/school_structure/domain/structure_records.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;
class QVBoxLayout;

namespace morvik {

template <class T> class AppDropdownField;
class DateRow;
class MorvikPrimaryButton;
class MorvikTextField;
class ProvisionedSchoolDialog;
struct TenantProvisionResult;

// The structure forms: a register's form with the structure's own fields, the school id and the
// display order.
class StructureFormScreen : public RecordFormScreen {
    Q_OBJECT

protected:
    StructureFormScreen(ProviderContainer& container, std::optional<QString> id, QString listRoute, QWidget* parent);

    MorvikTextField* addDisplayOrderField();
    // Adds a dropdown of structure records, checked on save.
    AppDropdownField<QString>* addChoice(AppDropdownField<QString>* field);
    // The "School ID" field, holding the school in effect (and then not to be changed) when there is one.
    MorvikTextField* addSchoolIdField();

    // The school in effect when the form opened, none outside a school.
    const std::optional<QString>& schoolInEffect() const { return schoolInEffect_; }
    QString schoolIdText(const QString& stored) const;
    qint64 displayOrderOf(const MorvikTextField& field) const;

private:
    std::optional<QString> schoolInEffect_;
};

class AcademicYearFormScreen final : public StructureFormScreen {
    Q_OBJECT

public:
    AcademicYearFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);

    DateRow* startRow() const { return start_; }
    DateRow* endRow() const { return end_; }

protected:
    FailureOr<void> loadRecord(const QString& id) override;
    FailureOr<void> saveRecord() override;
    void invalidateList() override;

private:
    MorvikTextField* name_;
    MorvikTextField* schoolId_;
    DateRow* start_;
    DateRow* end_;
    QAbstractButton* active_;
    std::optional<AcademicYear> loaded_;
};

class ClassFormScreen final : public StructureFormScreen {
    Q_OBJECT

public:
    ClassFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);

    // The academic year, chosen by name.
    AppDropdownField<QString>* academicYearField() const { return academicYear_; }

protected:
    FailureOr<void> loadRecord(const QString& id) override;
    FailureOr<void> saveRecord() override;
    void invalidateList() override;

private:
    MorvikTextField* name_;
    MorvikTextField* schoolId_;
    AppDropdownField<QString>* academicYear_;
    MorvikTextField* displayOrder_;
    QAbstractButton* active_;
    std::optional<ClassEntity> loaded_;
};

class SectionFormScreen final : public StructureFormScreen {
    Q_OBJECT

public:
    SectionFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);

    // The class, chosen by name.
    AppDropdownField<QString>* classField() const { return class_; }

protected:
    FailureOr<void> loadRecord(const QString& id) override;
    FailureOr<void> saveRecord() override;
    void invalidateList() override;

private:
    MorvikTextField* name_;
    AppDropdownField<QString>* class_;
    QAbstractButton* active_;
    std::optional<Section> loaded_;
};

class SubjectFormScreen final : public StructureFormScreen {
    Q_OBJECT

public:
    SubjectFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);

protected:
    FailureOr<void> loadRecord(const QString& id) override;
    FailureOr<void> saveRecord() override;
    void invalidateList() override;

private:
    MorvikTextField* name_;
    MorvikTextField* code_;
    MorvikTextField* schoolId_;
    MorvikTextField* displayOrder_;
    QAbstractButton* optional_;
    QAbstractButton* active_;
    std::optional<Subject> loaded_;
};

// Edits a school, or provisions a new one as a tenant and shows what provisioning made. Its fields are
// trimmed before their check; in edit mode the school code cannot be changed.
class SchoolFormScreen final : public StructureFormScreen {
    Q_OBJECT

public:
    static inline const QString primaryColor = QStringLiteral("#C9A227");
    static inline const QString accentColor = QStringLiteral("#1A1A2E");

    SchoolFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);

    // The result dialog while it is open, else null.
    ProvisionedSchoolDialog* resultDialog() const { return dialog_; }

protected:
    FailureOr<void> loadRecord(const QString& id) override;
    FailureOr<void> saveRecord() override;
    void invalidateList() override;
    void save() override;

private:
    void provision();
    void showResult(const TenantProvisionResult& result);

    QString saveLabel_;
    MorvikTextField* name_;
    MorvikTextField* code_;
    MorvikTextField* board_;
    MorvikTextField* address_;
    MorvikTextField* city_;
    MorvikTextField* state_;
    MorvikTextField* country_;
    MorvikTextField* pincode_;
    MorvikTextField* phone_;
    MorvikTextField* email_;
    MorvikTextField* principal_;
    QAbstractButton* active_ = nullptr;
    std::optional<School> loaded_;
    ProvisionedSchoolDialog* dialog_ = nullptr;
};

} // namespace morvik
