// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The colour of a control's text, set the one way every window uses: its palette (no style
// sheets), for labels and for fields alike.
//
// The colours are designed for a light desktop, where they are shown exactly. Wherever the
// background the style paints behind the text is darker than that (a dark desktop theme,
// whichever palette holds it), a colour that would not read keeps its hue and is made
// lighter or darker until it does, again whenever the palette changes.
#pragma once

#include <QColor>
#include <QWidget>

namespace vz::platform {

// The contrast a text needs to its background to be read by most people: the common
// accessibility guideline for text.
inline constexpr double kReadableContrast = 4.5;

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// `wanted` as it reads on `background`: itself where its contrast is enough, otherwise the
// colour of the same hue and saturation, lightness moved away from the background's, that
// is the nearest to reach kReadableContrast (black or white where none does).
QColor ReadableColor(const QColor& wanted, const QColor& background);

// Gives the widget's text the colour `color`, adapted to its background as said above.
void SetTextColor(QWidget* widget, const QColor& color);
// The theme's link colour (the palette's) as it reads on the widget's background, adapted as
// the designed colours are: the theme's own where that is light. Rich text takes its links'
// colour from the application when the text is set, whatever the widget's palette says, so
// the caller writes this colour into the text, and sets the text anew at a palette change.
QColor ReadableLinkColor(const QWidget* widget);
// Gives the widget's text back the palette's own colour.
void ClearTextColor(QWidget* widget);
// The colour last given with SetTextColor (the designed one, before any adaptation), or
// the palette's text colour.
QColor TextColor(const QWidget* widget);

}  // namespace vz::platform
