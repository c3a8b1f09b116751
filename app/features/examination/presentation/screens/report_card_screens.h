#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace morvik {

class ContentSlot;

// The report card pages of the examination area. Each shows a progress indicator while its provider
// loads and "Error: " with the failure's text form when it fails.

// The cards of one examination: "Generate Report Cards" without any; otherwise their count, "Publish
// All" and one row per card (its status as a green chip once published, orange before).
class ReportCardListScreen final : public QWidget {
    Q_OBJECT

public:
    ReportCardListScreen(ProviderContainer& container, QString examId, QWidget* parent = nullptr);
    const QString& examId() const { return examId_; }
    ContentSlot* body() const { return slot_; }

private:
    void render();

    ProviderContainer& container_;
    ConsumerScope scope_;
    QString examId_;
    ContentSlot* slot_;
};

// One card: status, totals, grade, its subject rows and the remarks (shown, not stored).
class ReportCardDetailScreen final : public QWidget {
    Q_OBJECT

public:
    ReportCardDetailScreen(ProviderContainer& container, QString reportCardId, QWidget* parent = nullptr);
    const QString& reportCardId() const { return reportCardId_; }
    ContentSlot* body() const { return slot_; }

private:
    void render();

    ProviderContainer& container_;
    ConsumerScope scope_;
    QString reportCardId_;
    ContentSlot* slot_;
};

// The class summary of one examination.
class ResultAnalyticsScreen final : public QWidget {
    Q_OBJECT

public:
    ResultAnalyticsScreen(ProviderContainer& container, QString examId, QWidget* parent = nullptr);
    const QString& examId() const { return examId_; }
    ContentSlot* body() const { return slot_; }

private:
    void render();

    ProviderContainer& container_;
    ConsumerScope scope_;
    QString examId_;
    ContentSlot* slot_;
};

// One student's cards, each leading to its detail page.
class StudentReportCardsScreen final : public QWidget {
    Q_OBJECT

public:
    StudentReportCardsScreen(ProviderContainer& container, QString studentId, QWidget* parent = nullptr);
    const QString& studentId() const { return studentId_; }
    ContentSlot* body() const { return slot_; }

private:
    void render();

    ProviderContainer& container_;
    ConsumerScope scope_;
    QString studentId_;
    ContentSlot* slot_;
};

// The student results page: a title and the marksheet export entry.
class ResultListScreen final : public QWidget {
    Q_OBJECT

public:
    explicit ResultListScreen(ProviderContainer& container, QWidget* parent = nullptr);
};

// The path of a card's detail page.
QString reportCardDetailLocation(const QString& reportCardId);

} // namespace morvik
