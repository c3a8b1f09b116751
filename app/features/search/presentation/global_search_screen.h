#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/search/domain/student_search_hit.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <vector>

class QPushButton;
class QToolButton;

namespace morvik {

class ContentSlot;
class MorvikTextField;
template <class T> class AsyncValue;

// The global search page: a search field whose every keystroke runs a live look-up of students by the
// beginning of their first name, the button to the communications search, and below them the hints
// (empty query) or the students found, each leading to the student's page. The query lives and dies
// with the page.
class GlobalSearchScreen final : public QWidget {
    Q_OBJECT

public:
    static inline const QString searchHint = QStringLiteral("Search students, communications, notices\u2026");
    static inline const QString emptyQueryText = QStringLiteral("Enter a query to search across the ERP.");
    static inline const QString noResultsText = QStringLiteral("No results found.");
    static inline const QString resultsHeading = QStringLiteral("Search Results");
    static inline const QString communicationSearchLabel = QStringLiteral("Comm Search");
    static inline const QString communicationSearchLocation = QStringLiteral("/dashboard/communications/search");
    static const QStringList& hintChipLabels();
    static QString studentLocation(const QString& studentId);

    explicit GlobalSearchScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QString query() const { return query_; }
    MorvikTextField* searchField() const { return field_; }
    QToolButton* clearButton() const { return clear_; }
    // None where the signed-in user may not open the communications' search.
    QPushButton* communicationSearchButton() const { return communicationSearch_; }
    // The hints, the progress indicator, a message or the list of students.
    QWidget* content() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setQuery(const QString& query);
    void render(const AsyncValue<std::vector<StudentSearchHit>>& results);
    QWidget* buildHeader();
    QWidget* buildHints() const;
    QWidget* buildResults(const std::vector<StudentSearchHit>& hits);
    void paintClearIcon();

    ProviderContainer& container_;
    ConsumerScope results_; // the live read of the current query alone
    QString query_;
    MorvikTextField* field_ = nullptr;
    QToolButton* clear_ = nullptr;
    QPushButton* communicationSearch_ = nullptr;
    ContentSlot* body_;
    bool focusedOnce_ = false;
};

} // namespace morvik
