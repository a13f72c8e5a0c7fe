// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// What a screen reader learns of the program's own kinds of widgets. Qt would present a
// clickable label as plain text with no action, a notice as text that appears unheard and
// a window of ours as a nameless pane; these give them the roles and actions of what they
// are to the user.
#pragma once

#include <QLabel>

namespace vz::platform {

// Makes Qt ask this layer first for the accessible side of ClickLabel, NoticeLabel and
// Form. Their constructors call it; it acts once.
void InstallAccessibility();

// A label whose text is news for the user (a confirmation, an error): assistive
// technology announces it whenever it appears (Qt reports it as showing), and on Announce().
class NoticeLabel : public QLabel {
 public:
  explicit NoticeLabel(QWidget* parent);
  NoticeLabel(const QString& text, QWidget* parent);
  // Tells assistive technology again: for a text that changed while the label stayed
  // on screen.
  void Announce();
};

}  // namespace vz::platform
