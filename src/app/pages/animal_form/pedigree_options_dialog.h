#pragma once

#include <QDialog>

class QFrame;
class QPushButton;

namespace kinlark {

// The "Pedigree Options" dialog: a panel over a dimmed window with one or two entries and no
// buttons. It finishes with the chosen entry, or rejected when the user clicks beside the panel
// or presses Escape. It lies inside the window rather than in a window of its own, since clicks
// on a window blocked by a modal one never arrive.
class PedigreeOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    enum Choice { OpenExisting = QDialog::Accepted + 1, Generate };

    // `window` is the window it covers; `hasPedigree` adds the entry that opens the recorded file.
    PedigreeOptionsDialog(QWidget *window, bool hasPedigree);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPushButton *addEntry(const QString &icon, const QString &text, const QString &secondLine, Choice choice);

    QFrame *_panel = nullptr;
};

} // namespace kinlark
