#pragma once

#include "app/core/state/async_value.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;

namespace morvik {

template <class T> class AppDropdownField;

// One record a person chooses by its name; the screen gets its id.
struct NamedChoice {
    QString id;
    QString name;

    bool operator==(const NamedChoice&) const = default;
};

// A class and then one of its sections, each chosen by name from what the source offers. The sections
// follow the chosen class; a choice stays while the source still offers it. While a list loads the row
// shows a thin progress bar, a failed read shows its error, and a school without classes (or a class
// without sections) says so.
class ClassSectionChoice final : public QWidget {
    Q_OBJECT

public:
    using Choices = AsyncValue<std::vector<NamedChoice>>;

    struct Source {
        std::function<Choices()> classes;
        std::function<Choices(const QString& classId)> sectionsOf;
    };

    static inline const QString classErrorPrefix = QStringLiteral("Class Master error: ");
    static inline const QString sectionErrorPrefix = QStringLiteral("Section error: ");
    static inline const QString noClasses = QStringLiteral("No classes in Class Master \u2014 add classes first");
    static inline const QString noSections = QStringLiteral("No sections for selected class");

    // The fields' labels and what each says when nothing is chosen; `assumeOnlySection` chooses a class's
    // only section with the class.
    struct Options {
        QString classLabel = QStringLiteral("Class");
        QString sectionLabel = QStringLiteral("Section");
        QString classRequired = QStringLiteral("Required");
        QString sectionRequired = QStringLiteral("Required");
        bool assumeOnlySection = false;
    };

    explicit ClassSectionChoice(QWidget* parent = nullptr) : ClassSectionChoice(Options{}, parent) {}
    explicit ClassSectionChoice(Options options, QWidget* parent = nullptr);

    // Shows what `source` offers now; `refresh` shows it again after the source has changed.
    void setSource(Source source);
    void refresh();
    // Shows the given choice as far as the source offers it (none for an id it does not offer).
    void choose(const std::optional<QString>& classId, const std::optional<QString>& sectionId);

    std::optional<QString> classId() const;
    std::optional<QString> sectionId() const;
    // The name shown for the chosen class or section, empty when none is chosen.
    QString className() const;
    QString sectionName() const;
    // "Required" under each field without a choice; true when both are chosen.
    bool validate();

    AppDropdownField<QString>* classField() const { return class_; }
    AppDropdownField<QString>* sectionField() const { return section_; }
    // The line under a field: its list's error or emptiness, empty when there is none.
    QString classNote() const;
    QString sectionNote() const;

Q_SIGNALS:
    // The chosen class or section changed: the person chose another (a new class clears the section), or
    // the lists offer it no longer, or a choice was given.
    void choiceChanged();

private:
    void showClasses();
    void showSections();
    void pickClass(const QString& id);

    Source source_;
    bool assumeOnlySection_;
    std::optional<QString> classId_;
    std::optional<QString> sectionId_;
    std::vector<NamedChoice> classes_;
    std::vector<NamedChoice> sections_;
    bool classesLoading_ = false;
    bool sectionsLoading_ = false;
    AppDropdownField<QString>* class_;
    AppDropdownField<QString>* section_;
    QLabel* classNote_;
    QLabel* sectionNote_;
    QProgressBar* loading_;
};

} // namespace morvik
