#pragma once

#include <QFrame>

class QLabel;
class QHBoxLayout;
class QToolButton;

namespace kinlark {

// One clickable entry of a list: a title, an optional subtitle under it and trailing buttons.
// Clicking anywhere but on a trailing button (or Enter/Space while focused) emits clicked().
// As a card it gets a rounded outline; as a row it only highlights under the mouse.
class RecordRow : public QFrame
{
    Q_OBJECT

public:
    enum class Look { Row, Card };

    RecordRow(const QString &title, const QString &subtitle, Look look, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QToolButton *addTrailingButton(const QIcon &icon, const QString &tooltip);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *_title;
    QLabel *_subtitle;
    QHBoxLayout *_layout;
    bool _pressed = false;
};

} // namespace kinlark
