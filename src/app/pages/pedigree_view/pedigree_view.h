#pragma once

#include "breeding/pedigree_places.h"
#include "database/models/base_model.h"
#include "toolkit/page.h"

#include <QCoroTask>

#include <memory>

class QLabel;
class QScrollArea;
class QSpinBox;

namespace kinlark {

class AppServices;
class GenerationsView;
class RepeatLegend;
class ScreenOperation;
class ThumbnailCache;
class ZoomScrollArea;

// Whose pedigree the screen shows: a saved animal, or the litter a sire and a dam would have.
struct PedigreeSubject
{
    Id animal = 0;
    Id sire = 0;
    Id dam = 0;
    bool plannedLitter = false;

    static PedigreeSubject ofAnimal(Id id) { return {id, 0, 0, false}; }
    static PedigreeSubject ofPlannedLitter(Id sire, Id dam) { return {0, sire, dam, true}; }
};

// The "Pedigree" screen: the subject's ancestors as cards, generations left to right
// (GenerationsView), the repeated ancestors numbered and coloured with their legend and the loops
// the drawing stops at (RepeatLegend), "Generations" from 3 to 7, scrolling both ways and zoom
// (Ctrl + wheel, Ctrl + plus and minus). A card's animal opens in its form; Back returns here.
// Everything is drawn from the breeding figures' register in memory, read from the database only
// when it is not current; the screen draws again whenever animals are written. Operations:
// "loadPedigree", "openAnimal".
class PedigreeView : public Page
{
    Q_OBJECT

public:
    static constexpr int firstGenerations = 4;

    PedigreeView(AppServices &services, PedigreeSubject subject, QWidget *parent = nullptr);
    ~PedigreeView() override;

    GenerationsView *generationsView() const { return _view; }
    RepeatLegend *legend() const { return _legend; }
    QSpinBox *generationsInput() const { return _generationsInput; }

private:
    QCoro::Task<> _loadPedigree();
    QCoro::Task<> _openAnimal();
    void _draw();
    void _zoomBy(int step);

    AppServices &_services;
    PedigreeSubject _subject;
    std::shared_ptr<const InbreedingTable> _table;
    Id _openingId = 0;
    bool _focusedOnce = false;

    QLabel *_subjectLabel = nullptr;
    RepeatLegend *_legend = nullptr;
    QScrollArea *_legendScroll = nullptr;
    QSpinBox *_generationsInput = nullptr;
    ZoomScrollArea *_scroll = nullptr;
    GenerationsView *_view = nullptr;
    ThumbnailCache *_thumbnails = nullptr;

    ScreenOperation *_loading = nullptr;
    ScreenOperation *_opening = nullptr;
};

} // namespace kinlark
