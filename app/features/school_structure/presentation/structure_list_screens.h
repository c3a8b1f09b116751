#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/presentation/registers/register_list_screen.h"

#include <QtCore/QDateTime>

#include <functional>

namespace morvik {

// What makes one structure list different from the others.
struct StructureListContent {
    QString searchHint;
    QString emptyText;
    QString dialogTitle;
    // Replaces the register's query with one that searches for the text.
    std::function<void(const QString&)> search;
    // Invalidates the register's list provider.
    std::function<void()> reload;
    std::function<FailureOr<void>(const QString& id)> remove;
};

// The family of the five structure lists: a register's list with search, whose cards delete their
// record after confirmation.
class StructureListScreen : public RegisterListScreen {
    Q_OBJECT

protected:
    StructureListScreen(ProviderContainer& container, StructureListContent content, QWidget* parent);

private:
    void confirmDelete(const QString& id);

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

class ClassListScreen final : public StructureListScreen {
    Q_OBJECT
public:
    explicit ClassListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class SectionListScreen final : public StructureListScreen {
    Q_OBJECT
public:
    explicit SectionListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

class SubjectListScreen final : public StructureListScreen {
    Q_OBJECT
public:
    explicit SubjectListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// A date as the structure screens write it: year-month-day of its local date.
QString structureDateText(const QDateTime& value);

} // namespace morvik
