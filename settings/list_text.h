// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// How the settings window's fields and drop-down lists take a text, and how a field is
// marked as rejected. Loading, saving and the reactions all go through here.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <string>

namespace vz::settings {

// The kinds of list the window uses. A choose-only list has no text but its items'; an
// editable list keeps any typed text; a pick list is not typed into but shows a stored
// name that matches none of its entries (the display adapter that is no longer there).
enum class ListKind { kChooseOnly, kEditable, kPick };

// Gives a list its kind; items are added separately.
void SetUpList(QComboBox* list, ListKind kind);

// Sets the list's text and selection by its kind: the item equal to `text` is selected;
// when none is, a choose-only list selects nothing and reads empty, the others select
// nothing and read `text`. Setting the text and selection it already has changes nothing,
// so no change reaction runs.
void SetListText(QComboBox* list, const std::string& text);

std::string ListText(const QComboBox* list);

// Puts a value into a field whole: a field's length limit is for what the user types, so
// the limit grows to hold a longer value the program puts in.
void SetFieldText(QLineEdit* field, const QString& text);

// Digits only, and at most `max_length` of them typed; a longer value put in by the program
// stays whole and can be shortened but not lengthened.
void AcceptDigitsOnly(QLineEdit* field, int max_length);

// Red marks a value that a save rejected; clearing the mark gives the text back the
// palette's own colour (black on the designed one). IsTextRed is for tests.
void SetTextRed(QWidget* field, bool red);
bool IsTextRed(const QWidget* field);

}  // namespace vz::settings
