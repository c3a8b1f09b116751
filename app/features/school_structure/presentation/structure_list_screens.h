#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/presentation/registers/register_list_screen.h"

#include <QtCore/QDateTime>

#include <functional>

namespace morvik {

// What makes one structure list different from the others.
struct StructureListContent {
    // The add button's label and the location of the form for a new record.
    RegisterListAdd add;
    QString searchHint;
    QString emptyText;
    QString dialogTitle;
    // Replaces the register's query with one that searches for the text.
    std::function<void(const QString&)> search;
    // Invalidates the register's list provider.
    std::function<void()> reload;
    std::function<FailureOr<void>(const QString& id)> remove;
};

// The family of the five structure lists: a register's list with search and an add button, whose cards
// open their record's form and delete their record after confirmation. Each list reads every record of
// the school (or its search's matches).
class StructureListScreen : public RegisterListScreen {
    Q_OBJECT

protected:
    StructureListScreen(ProviderContainer& container, StructureListContent content, QWidget* parent);

private:
    void confirmDelete(const RegisterRow& row);

    QString dialogTitle_;
    std::function<FailureOr<void>(const QString& id)> remove_;
    std::function<void()> reload_;
};

class SchoolListScreen final : public StructureListScreen {
    Q_OBJECT
public:
    explicit SchoolListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class AcademicYearListScreen final : public StructureListScreen {
    Q_OBJECT
public:
    explicit AcademicYearListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// Each class with the name of its academic year.
class ClassListScreen final : public StructureListScreen {
    Q_OBJECT
public:
    explicit ClassListScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    void showClasses();
};

// Each section with the name of its class.
class SectionListScreen final : public StructureListScreen {
    Q_OBJECT
public:
    explicit SectionListScreen(ProviderContainer& container, QWidget* parent = nullptr);

private:
    void showSections();
};

class SubjectListScreen final : public StructureListScreen {
    Q_OBJECT
public:
    explicit SubjectListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// A date as the structure screens write it: year-month-day of its local date.
QString structureDateText(const QDateTime& value);

} // namespace morvik
