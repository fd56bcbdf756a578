#pragma once

#include <QObject>
#include <QString>

class QApplication;
class QWidget;

namespace kinlark {

// The application-wide rules every screen follows without asking for them:
// - the mouse wheel never changes a dropdown, spin box or date input that lacks keyboard focus;
//   over one of them the wheel scrolls the enclosing scroll area instead;
// - labels left in automatic text format show their text literally, and so do tooltips, including
//   those of list rows: nothing a user typed is ever read as markup;
// - while a pop-up (a dropdown's list, a calendar, a menu) is open, Escape belongs to it and does
//   not reach the shortcut of the page beneath;
// - a dropdown takes the width its layout gives it and elides long entries;
// - a dialog that sets no focus of its own opens with the focus in its first input.
class DesktopManners : public QObject
{
    Q_OBJECT

public:
    // Installs the rules once on `application`; later calls do nothing.
    static void install(QApplication &application);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

// `text` as a tooltip string that QToolTip shows literally: unchanged unless it could be taken
// for markup, else escaped inside a paragraph that keeps its spaces and line breaks.
QString literalToolTip(const QString &text);

} // namespace kinlark
