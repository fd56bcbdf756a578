#pragma once

#include <QByteArray>
#include <QString>

namespace kinlark {

// Text for the standard PDF fonts, which take one byte per character in the Windows-1252
// (WinAnsi) encoding. A character outside it is written as its base letter when it has one
// (Č as C, ﬁ as fi) and as "?" otherwise; tabs become blanks.
QByteArray toWinAnsi(const QString &text);

} // namespace kinlark
