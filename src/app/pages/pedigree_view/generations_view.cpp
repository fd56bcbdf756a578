/*
 * Lays out the pedigree cards in columns by generation and moves the keyboard focus between them.
 * Places are numbered generation by generation, so generation g runs from 2^g − 1 to 2^(g+1) − 2.
 * setPlaces grows the card list to the drawn places, then fills and shows each card that has a
 * place, and placeCards positions them for the zoom. A card's arrow keys arrive at move, which
 * picks a target place and focuses its card; an activation is passed on only for a place that
 * holds an animal.
 */
#include "pages/pedigree_view/generations_view.h"

#include "pages/pedigree_view/pedigree_card.h"

#include <QApplication>

namespace kinlark {

namespace {

// Pixels at zoom 1; placeCards scales the two gaps by the zoom but not the margin.
constexpr int columnGap = 24;
constexpr int rowGap = 6;
constexpr int margin = 8;

int firstOfGeneration(int generation)
{
    return (1 << generation) - 1;
}

} // namespace

GenerationsView::GenerationsView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("generationsView"));
}

GenerationsView::~GenerationsView() = default;

void GenerationsView::setPlaces(std::shared_ptr<const InbreedingTable> table, PedigreePlaces drawn,
                                const QString &subject)
{
    _table = std::move(table);
    _drawn = std::move(drawn);
    const int count = int(_drawn.places.size());
    // Made in place order, so the focus chain (Tab) follows the places.
    for (int place = int(_cards.size()); place < count; ++place) {
        auto *card = new PedigreeCard(place, _thumbnails, this);
        card->setZoom(_zoom);
        connect(card, &PedigreeCard::moveRequested, this, &GenerationsView::move);
        connect(card, &PedigreeCard::activated, this, [this](int at) {
            const PedigreePlace &shown = _drawn.places[std::size_t(at)];
            if (shown.state == PlaceState::Animal)
                emit animalActivated(shown.animal, at);
        });
        if (!_cards.empty())
            QWidget::setTabOrder(_cards.back(), card);
        _cards.push_back(card);
    }
    // Every card is visited, including those beyond the drawn places once the generations shrink,
    // so hasCard hides them too.
    for (int place = 0; place < int(_cards.size()); ++place) {
        PedigreeCard *card = _cards[std::size_t(place)];
        if (!hasCard(place)) {
            card->hide();
            continue;
        }
        card->setContent(cardContent(_drawn, _table->graph(), place, subject));
        card->show();
    }
    placeCards();
}

PedigreeCard *GenerationsView::card(int place) const
{
    return hasCard(place) ? _cards[std::size_t(place)] : nullptr;
}

bool GenerationsView::hasCard(int place) const
{
    return place >= 0 && place < int(_drawn.places.size()) && place < int(_cards.size())
        && _drawn.places[std::size_t(place)].state != PlaceState::Cut;
}

void GenerationsView::setZoom(qreal zoom)
{
    if (qFuzzyCompare(zoom, _zoom))
        return;
    _zoom = zoom;
    for (PedigreeCard *card : _cards)
        card->setZoom(zoom);
    placeCards();
}

// The last generation's cards are stacked with a gap between them; each card of an earlier
// generation is centred on the span of its two parents.
void GenerationsView::placeCards()
{
    const int generations = _drawn.generations;
    const int width = qRound(PedigreeCard::baseWidth * _zoom);
    const int height = qRound(PedigreeCard::baseHeight * _zoom);
    const int column = width + qRound(columnGap * _zoom);
    const int slot = height + qRound(rowGap * _zoom);
    for (int generation = 0; generation <= generations; ++generation) {
        // At zoom 1 with 2 generations the slot is 66: generation 2 rows sit at 8, 74, 140 and
        // 206, generation 1 at 41 and 173, and the subject at 107, midway between its parents.
        const int span = slot << (generations - generation);
        for (int row = 0; row < (1 << generation); ++row) {
            const int place = firstOfGeneration(generation) + row;
            if (!hasCard(place))
                continue;
            _cards[std::size_t(place)]->move(margin + generation * column, margin + row * span + (span - slot) / 2);
        }
    }
    // The height holds 2^generations slots and the width one column per generation plus the last
    // card, so 2 generations give 712 by 280 at zoom 1.
    setFixedSize(column * generations + width + 2 * margin, (slot << generations) + 2 * margin);
}

int GenerationsView::focusedPlace() const
{
    for (QWidget *focus = QApplication::focusWidget(); focus; focus = focus->parentWidget()) {
        if (auto *card = qobject_cast<PedigreeCard *>(focus); card && card->parentWidget() == this)
            return card->place();
    }
    return 0;
}

bool GenerationsView::move(int place, int key)
{
    int target = -1;
    const int generation = PedigreePlaces::generationOf(place);
    const int first = firstOfGeneration(generation);
    const int last = firstOfGeneration(generation + 1) - 1;
    switch (key) {
    case Qt::Key_Left:
        target = place > 0 ? PedigreePlaces::childOf(place) : -1;
        break;
    case Qt::Key_Right:
        target = PedigreePlaces::sireOf(place);
        break;
    case Qt::Key_Up:
        // Up and Down skip places without a card and stop at the generation's ends; each loop ends
        // as soon as a target is found.
        for (int at = place - 1; at >= first && target < 0; --at)
            target = hasCard(at) ? at : -1;
        break;
    case Qt::Key_Down:
        for (int at = place + 1; at <= last && target < 0; ++at)
            target = hasCard(at) ? at : -1;
        break;
    default:
        break;
    }
    // card() returns nullptr for -1 and for any place without a card, so Left from the subject or
    // Right past the last drawn generation returns false.
    PedigreeCard *next = card(target);
    if (!next)
        return false;
    next->setFocus(Qt::OtherFocusReason);
    emit cardFocused(next);
    return true;
}

} // namespace kinlark
