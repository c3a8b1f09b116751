#pragma once

#include "app/features/examination/domain/report_card.h"

#include <vector>

class QWidget;

namespace morvik {

class ProviderContainer;

// What the report card pages do with cards on paper; each says over `screen` what came of it.
class ReportCardExports {
public:
    // Hands the cards, a page each, to the system's print dialog.
    static void print(ProviderContainer& container, const std::vector<ReportCard>& cards, QWidget& screen);
    // Asks for a file and saves the cards there as one PDF, a page per card.
    static void saveAsOnePdf(ProviderContainer& container, const std::vector<ReportCard>& cards, QWidget& screen);
    // Asks for a folder and saves each card there as its own PDF, named by roll number and name.
    static void saveEachAsPdf(ProviderContainer& container, const std::vector<ReportCard>& cards, QWidget& screen);
};

} // namespace morvik
