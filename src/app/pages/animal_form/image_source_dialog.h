#pragma once

#include <QDialog>

class QToolButton;

namespace kinlark {

// "Choose Image Source": the photo library or the file system. It has no buttons; a click
// outside it or Escape closes it without a choice (QDialog::Rejected).
class ImageSourceDialog : public QDialog
{
    Q_OBJECT

public:
    // The dialog's results besides QDialog::Rejected.
    enum Choice { Gallery = 2, Files = 3 };

    explicit ImageSourceDialog(QWidget *parent);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *addEntry(const QString &iconName, const QString &text, Choice choice);
};

} // namespace kinlark
