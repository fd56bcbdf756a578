#pragma once

#include "breeding/pedigree_places.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace kinlark {

class PedigreeCard;
class ThumbnailCache;

// The drawn generations, left to right as on the printed chart: the subject's card, then each
// generation's cards, each centred beside its two parents' cards; a Cut place (above a loop) has
// no card. The cards follow each other in place order, which is also their Tab order. Arrow keys
// move between them: left to the child, right to the sire, up and down along a generation.
// Cards are kept when the generations change (only the places beyond the largest drawn yet are
// made), so changing them costs only the new cards.
class GenerationsView : public QWidget
{
    Q_OBJECT

public:
    explicit GenerationsView(QWidget *parent = nullptr);
    ~GenerationsView() override;

    // Shows `drawn` of `table`'s register; `subject` names the subject's card.
    void setPlaces(std::shared_ptr<const InbreedingTable> table, PedigreePlaces drawn, const QString &subject);
    const PedigreePlaces &places() const { return _drawn; }
    // The card at `place`, nullptr when the place has none.
    PedigreeCard *card(int place) const;

    qreal zoom() const { return _zoom; }
    void setZoom(qreal zoom);

    // Thumbnails for the cards; the view does not own them.
    void setThumbnails(ThumbnailCache *thumbnails) { _thumbnails = thumbnails; }

    // The place whose card has the focus (the subject's when none has it).
    int focusedPlace() const;
    // Moves the focus from `place` by `key` (an arrow key); false when there is nowhere to go.
    bool move(int place, int key);

signals:
    // A card's animal (a graph index of the table shown) was activated.
    void animalActivated(int animal, int place);
    // A card took the focus: the scroll area brings it into view.
    void cardFocused(QWidget *card);

private:
    void placeCards();
    bool hasCard(int place) const;

    std::shared_ptr<const InbreedingTable> _table;
    PedigreePlaces _drawn;
    std::vector<PedigreeCard *> _cards;
    ThumbnailCache *_thumbnails = nullptr;
    qreal _zoom = 1.0;
};

} // namespace kinlark
