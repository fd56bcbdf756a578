/*
 * Builds a card that shows two probable duplicate animals side by side in a label grid. The
 * evidence sentence sits above the grid and two buttons sit below it; their clicks are passed on
 * as mergeRequested and dismissRequested. Each side's values come from columnOf as one string per
 * row, and a row whose two strings differ is shown in bold on both sides.
 */
#include "pages/duplicates/duplicate_pair_card.h"

#include "pages/duplicates/duplicate_texts.h"
#include "toolkit/plain_label.h"
#include "toolkit/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kinlark {

namespace {

// Turns the reason the pair was matched into the bold heading of the card; a value the switch does
// not name gives an empty string.
QString evidenceText(DuplicateEvidence evidence)
{
    switch (evidence) {
    case DuplicateEvidence::SameDateOfBirth:
        return QStringLiteral("Same name and date of birth");
    case DuplicateEvidence::SameParents:
        return QStringLiteral("Same name, sire and dam");
    case DuplicateEvidence::NoParentsRecorded:
        return QStringLiteral("Same name, no parents recorded");
    }
    return {};
}

// The order here must match the labels list in the constructor, because both are indexed by the
// same row number. The offspring count becomes its decimal text.
QStringList columnOf(const DuplicateSide &side)
{
    return {side.animal.name,
            sexWord(sexOfCode(side.animal.sex)),
            birthText(side.animal.dateOfBirth),
            nameOrNone(side.sireName),
            nameOrNone(side.damName),
            nameOrNone(side.breedName),
            QString::number(side.offspring)};
}

} // namespace

DuplicatePairCard::DuplicatePairCard(const DuplicateCandidate &pair, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("duplicatePair"));
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(pair.first.animal.name);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(4);
    const QStringList labels = {QStringLiteral("Name"),     QStringLiteral("Sex"), QStringLiteral("Date of Birth"),
                                QStringLiteral("Sire"),     QStringLiteral("Dam"), QStringLiteral("Breed"),
                                QStringLiteral("Offspring")};
    const QStringList first = columnOf(pair.first);
    const QStringList second = columnOf(pair.second);
    // The label colour is read from the current theme once and fixed into each label's style sheet
    // when the card is built.
    const QColor muted = currentTheme().onSurfaceVariant;
    for (int row = 0; row < labels.size(); ++row) {
        QLabel *label = plainLabel(labels[row], this);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(muted.name()));
        grid->addWidget(label, row, 0);
        QLabel *firstValue = plainLabel(first[row], this);
        QLabel *secondValue = plainLabel(second[row], this);
        // Every row uses the same two object names, so a lookup by name finds a whole column of
        // values rather than one cell.
        firstValue->setObjectName(QStringLiteral("firstValue"));
        secondValue->setObjectName(QStringLiteral("secondValue"));
        // The values that differ stand out.
        if (first[row] != second[row]) {
            // Comparison is by displayed text. For example, 03/04/2017 against 03/05/2017 makes
            // both date cells bold, while two empty sires both show "None" and stay plain.
            QFont bold = firstValue->font();
            bold.setBold(true);
            firstValue->setFont(bold);
            secondValue->setFont(bold);
        }
        grid->addWidget(firstValue, row, 1);
        grid->addWidget(secondValue, row, 2);
    }
    // Columns 1 and 2 share any extra width equally, while the label column keeps its natural
    // width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    QLabel *evidence = plainLabel(evidenceText(pair.evidence), this);
    evidence->setObjectName(QStringLiteral("pairEvidence"));
    QFont evidenceFont = evidence->font();
    evidenceFont.setBold(true);
    evidence->setFont(evidenceFont);

    auto *merge = new QPushButton(QStringLiteral("Merge…"), this);
    merge->setObjectName(QStringLiteral("mergeButton"));
    auto *dismiss = new QPushButton(QStringLiteral("Not the same"), this);
    dismiss->setObjectName(QStringLiteral("notTheSameButton"));
    // Clicks are connected signal to signal, so the card itself does nothing on a click and the
    // receiver decides what happens.
    connect(merge, &QPushButton::clicked, this, &DuplicatePairCard::mergeRequested);
    connect(dismiss, &QPushButton::clicked, this, &DuplicatePairCard::dismissRequested);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(dismiss);
    buttons->addWidget(merge);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(evidence);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

} // namespace kinlark
