/*
 * Runs two linked dropdowns, where the chosen class decides which sections are offered. The stored
 * ids are only what is wanted; classId() and sectionId() report them just while the current lists
 * contain them, so an id can be set before its list has loaded. Lists are pulled from the source
 * on refresh or when a class is picked, not watched. Classes must be shown before sections,
 * because the section lookup uses the class that classId() then reports.
 */
#include "app/core/presentation/widgets/class_section_choice.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/responsive_form_row.h"
#include "app/core/presentation/widgets/screen_states.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace morvik {

namespace {

// The returned validator gives nullopt for a valid field and the message when nothing is chosen;
// it does not look at the value itself.
std::function<std::optional<QString>(const std::optional<QString>&)> requiredClassSectionChoice(QString message) {
    return [message = std::move(message)](const std::optional<QString>& value) {
        return value ? std::nullopt : std::optional<QString>(message);
    };
}

std::vector<DropdownItem<QString>> classSectionItems(const std::vector<NamedChoice>& choices) {
    std::vector<DropdownItem<QString>> items;
    items.reserve(choices.size());
    for (const NamedChoice& choice : choices)
        items.push_back({choice.id, choice.name});
    return items;
}

// The pointer leads into `choices`, so it holds only until that vector is changed or replaced.
// Null means no id, or one that is not offered.
const NamedChoice* offeredChoice(const std::vector<NamedChoice>& choices, const std::optional<QString>& id) {
    if (!id) return nullptr;
    const auto found =
        std::find_if(choices.begin(), choices.end(), [&id](const NamedChoice& choice) { return choice.id == *id; });
    return found == choices.end() ? nullptr : &*found;
}

QWidget* classSectionColumn(QWidget* field, QLabel* note) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(field);
    note->setWordWrap(true);
    note->hide();
    layout->addWidget(note);
    return column;
}

// The line under a list: its error, or that a loaded list is empty.
QString classSectionNoteOf(const ClassSectionChoice::Choices& choices, const QString& errorPrefix,
                           const QString& empty) {
    // The error is tested first, so a failed reload shows it even if older values are still there.
    // The empty text waits until loading is over, so it does not flash up beforehand.
    if (choices.hasError()) return errorPrefix + failureText(choices.failure());
    if (!choices.isLoading() && choices.valueOr({}).empty()) return empty;
    return {};
}

void showClassSectionNote(QLabel& note, const QString& text) {
    note.setText(text);
    note.setVisible(!text.isEmpty());
}

} // namespace

ClassSectionChoice::ClassSectionChoice(Options options, QWidget* parent)
    : QWidget(parent), assumeOnlySection_(options.assumeOnlySection),
      class_(new AppDropdownField<QString>({.label = options.classLabel,
                                            .onChanged = [this](const QString& id) { pickClass(id); },
                                            .validator = requiredClassSectionChoice(options.classRequired)})),
      section_(new AppDropdownField<QString>({.label = options.sectionLabel,
                                              .onChanged =
                                                  [this](const QString& id) {
                                                      sectionId_ = id;
                                                      Q_EMIT choiceChanged();
                                                  },
                                              .validator = requiredClassSectionChoice(options.sectionRequired)})),
      classNote_(new QLabel), sectionNote_(new QLabel), loading_(thinProgressBar()) {
    class_->setObjectName(QStringLiteral("classChoice"));
    section_->setObjectName(QStringLiteral("sectionChoice"));
    classNote_->setObjectName(QStringLiteral("classChoiceNote"));
    sectionNote_->setObjectName(QStringLiteral("sectionChoiceNote"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new ResponsiveFormRow(
        {{classSectionColumn(class_, classNote_)}, {classSectionColumn(section_, sectionNote_)}}));
    loading_->hide();
    layout->addWidget(loading_);
    // No source is set yet, so this first pass leaves both dropdowns empty and disabled.
    refresh();
}

void ClassSectionChoice::setSource(Source source) {
    source_ = std::move(source);
    refresh();
}

void ClassSectionChoice::refresh() {
    // Compares what the getters report, not the stored ids. If a reload drops the chosen class,
    // the pair goes from class and section to none and none, and one signal covers both.
    const std::pair before{classId(), sectionId()};
    showClasses();
    showSections();
    if (std::pair{classId(), sectionId()} != before) Q_EMIT choiceChanged();
}

// The ids are stored unchecked and may name records not offered yet; they count once a refresh
// brings lists that contain them.
void ClassSectionChoice::choose(const std::optional<QString>& classId, const std::optional<QString>& sectionId) {
    classId_ = classId;
    sectionId_ = sectionId;
    refresh();
}

std::optional<QString> ClassSectionChoice::classId() const {
    const NamedChoice* chosen = offeredChoice(classes_, classId_);
    return chosen ? std::optional(chosen->id) : std::nullopt;
}

std::optional<QString> ClassSectionChoice::sectionId() const {
    // Without an offered class no section is reported, even if sections_ still holds a match.
    const NamedChoice* chosen = classId() ? offeredChoice(sections_, sectionId_) : nullptr;
    return chosen ? std::optional(chosen->id) : std::nullopt;
}

QString ClassSectionChoice::className() const {
    const NamedChoice* chosen = offeredChoice(classes_, classId_);
    return chosen ? chosen->name : QString();
}

QString ClassSectionChoice::sectionName() const {
    const NamedChoice* chosen = classId() ? offeredChoice(sections_, sectionId_) : nullptr;
    return chosen ? chosen->name : QString();
}

// Both fields are validated before the results are combined. Testing classChosen first would
// short-circuit, and a missing class would keep the section's own check from running.
bool ClassSectionChoice::validate() {
    const bool classChosen = class_->validate();
    return section_->validate() && classChosen;
}

QString ClassSectionChoice::classNote() const {
    return classNote_->isHidden() ? QString() : classNote_->text();
}

QString ClassSectionChoice::sectionNote() const {
    return sectionNote_->isHidden() ? QString() : sectionNote_->text();
}

void ClassSectionChoice::showClasses() {
    const Choices classes = source_.classes ? source_.classes() : Choices::data({});
    classesLoading_ = classes.isLoading();
    // A failure empties the list but keeps classId_, so the choice returns with the next good
    // load. During a reload, valueOr keeps the older values if there are any.
    classes_ = classes.hasError() ? std::vector<NamedChoice>() : classes.valueOr({});
    showClassSectionNote(*classNote_, classSectionNoteOf(classes, classErrorPrefix, noClasses));
    // classId() looks in classes_, so the new list has to be in place before this call.
    class_->setItems(classSectionItems(classes_), classId());
    class_->setEnabled(!classesLoading_ && !classes_.empty());
    // One bar serves both lists; it stays until neither is loading, which is why each method tests
    // both flags.
    loading_->setVisible(classesLoading_ || sectionsLoading_);
}

void ClassSectionChoice::showSections() {
    const std::optional<QString> chosenClass = classId();
    // With no class chosen, an empty loaded list stands in and the source is not asked.
    const Choices sections = chosenClass && source_.sectionsOf ? source_.sectionsOf(*chosenClass) : Choices::data({});
    sectionsLoading_ = sections.isLoading();
    sections_ = sections.hasError() ? std::vector<NamedChoice>() : sections.valueOr({});
    // A lone section is taken as chosen unless it already is, replacing a stored id that is not
    // offered. This precedes setItems, so the dropdown shows it at once.
    if (assumeOnlySection_ && sections_.size() == 1 && !offeredChoice(sections_, sectionId_))
        sectionId_ = sections_.front().id;
    showClassSectionNote(*sectionNote_,
                         chosenClass ? classSectionNoteOf(sections, sectionErrorPrefix, noSections) : QString());
    section_->setItems(classSectionItems(sections_), sectionId());
    section_->setEnabled(!sectionsLoading_ && !sections_.empty());
    loading_->setVisible(classesLoading_ || sectionsLoading_);
}

void ClassSectionChoice::pickClass(const QString& id) {
    // Picking the same class again must not clear the section already chosen.
    if (classId_ == id) return;
    classId_ = id;
    // The old section belonged to the previous class. It is cleared before showSections, which may
    // then fill in a lone section, so the single signal afterwards reports the final pair.
    sectionId_.reset();
    showSections();
    Q_EMIT choiceChanged();
}

} // namespace morvik
