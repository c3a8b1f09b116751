#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <vector>

class QFont;
class QWidget;

namespace morvik {

class ProviderContainer;

// `sheets` as they are shown, one A4 page each, in a PDF document titled `title`: one logical pixel of a
// sheet to one point of the page, from its top left corner, without margins. `failure` is the message
// when the document cannot be drawn.
FailureOr<QByteArray> a4SheetPdf(const std::vector<QWidget*>& sheets, const QString& title, const QString& failure);

// Draws `sheets` as a4SheetPdf does and writes the document where the user chooses in the save dialog,
// offering `fileName`: what to tell the user ("Saved <path>", or "Export failed: <why>" for a document
// that cannot be drawn or written), none when the dialog is dismissed.
std::optional<QString> saveA4SheetsPdf(ProviderContainer& container, const std::vector<QWidget*>& sheets,
                                       const QString& title, const QString& failure, const QString& fileName);

// `font` for the text of a sheet drawn by a4SheetPdf, so that the text can be searched and copied: its Latin
// without contextual alternates (Inter turns "-" between capitals and digits into a glyph that maps back to
// no character), while the scripts whose letters join are shaped still.
QFont searchableSheetFont(QFont font);

} // namespace morvik
