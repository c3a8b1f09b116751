#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

namespace morvik {

class ProviderContainer;

// The kinds of document file the screens take from the file dialog: pdf, jpg, jpeg, png, doc, docx.
const QStringList& documentFileExtensions();

// Opens a file of our file storage (`openStoredFile`); why it did not open shows in a snack bar over
// `from`.
void openStoredFileOrSay(ProviderContainer& container, QWidget& from, const QString& address);

} // namespace morvik
