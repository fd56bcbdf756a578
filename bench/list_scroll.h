#pragma once

#include "images/thumbnail_cache.h"
#include "pages/animals/animal_row_delegate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>

#include <algorithm>
#include <vector>

struct ScrollFrames
{
    double worstMs = 0;
    double medianMs = 0;
    int count = 0;
    // The longest wait from a page's first frame until its pictures were painted.
    double worstPicturesMs = 0;
};

// Scrolls the list page by page from its top to its end as the Page Down key does. Each page is
// painted at once (the frame, timed), with the pictures already in memory; the pictures still to
// come are painted when they have arrived (another frame, timed too).
inline ScrollFrames scrollPageByPage(QListView *list)
{
    auto *thumbnails = static_cast<kinlark::AnimalRowDelegate *>(list->itemDelegate())->thumbnails();
    QScrollBar *bar = list->verticalScrollBar();
    std::vector<double> frames;
    ScrollFrames result;
    QElapsedTimer clock;
    const auto paintFrame = [&] {
        clock.start();
        list->viewport()->repaint();
        frames.push_back(double(clock.nsecsElapsed()) / 1e6);
    };
    while (bar->value() < bar->maximum()) {
        QElapsedTimer page;
        page.start();
        clock.start();
        bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
        list->viewport()->repaint();
        frames.push_back(double(clock.nsecsElapsed()) / 1e6);
        // The arriving pictures are painted together in one timed frame rather than in paints of
        // their own the event loop would start untimed; each of those paints the same page.
        const bool waiting = thumbnails->isMaking();
        list->viewport()->setUpdatesEnabled(false);
        while (thumbnails->isMaking())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        list->viewport()->setUpdatesEnabled(true);
        if (waiting) {
            paintFrame();
            result.worstPicturesMs = std::max(result.worstPicturesMs, double(page.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(frames.begin(), frames.end());
    result.count = int(frames.size());
    if (!frames.empty()) {
        result.worstMs = frames.back();
        result.medianMs = frames[frames.size() / 2];
    }
    return result;
}
