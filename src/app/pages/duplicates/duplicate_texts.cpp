#include "pages/duplicates/duplicate_texts.h"

#include <QFileInfo>
#include <QLabel>

namespace kinlark {

QString birthText(const LocalDateTime &dateOfBirth)
{
    return dateOfBirth.date().toString(QStringLiteral("MM/dd/yyyy"));
}

QString nameOrNone(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("None") : name;
}

QString photoText(const std::optional<QString> &photoPath)
{
    return photoPath && !photoPath->isEmpty() ? QFileInfo(*photoPath).fileName() : QStringLiteral("No photo");
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace kinlark
