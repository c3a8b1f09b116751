#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QWidget;

namespace morvik {

// `sheet` as it is shown, drawn on one A4 page of a PDF document titled `title`: one logical pixel of the
// sheet to one point of the page, from its top left corner, without margins.
FailureOr<QByteArray> certificateSheetPdf(QWidget& sheet, const QString& title);

} // namespace morvik
