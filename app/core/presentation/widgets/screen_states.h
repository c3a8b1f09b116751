#pragma once

#include <QtCore/QString>

class QFrame;
class QLabel;
class QProgressBar;
class QWidget;

namespace morvik {

struct Failure;

// The common states of a screen's section while its data loads or after it failed.

// The circular progress indicator, in the theme's primary colour.
QWidget* progressRing(QWidget* parent = nullptr);
// A circular progress indicator centred in the space it is given.
QWidget* centredBusyIndicator();
// A thin linear progress bar that runs without an end.
QProgressBar* thinProgressBar();
// A text centred in the space it is given (an error's text, a notice).
QWidget* centredMessage(const QString& text);
// The text a failed load shows in place of its section.
QString failureText(const Failure& failure);
// A bold section heading.
QLabel* sectionHeading(const QString& text, int pixelSize = 16);
// A one-pixel line across a section, in the theme's divider colour.
QFrame* themedDivider();
// A short message at the bottom of `host` (an outcome, a failure's message).
void showSnackBar(QWidget& host, const QString& message);

} // namespace morvik
