#pragma once

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

#include "EditingState.h"
#include "mapdata/CMapScene.h"
#include "mapdata/DisplayStyle.h"
#include "plotara/IPlotara.h"

namespace trovik::plotara {

// How a picked node's status changes.
enum class Pick {
    Start,   // the start status, taken from the node that had it; picked again, taken away
    Finish,  // the same with the finish status
    Visit,   // "to visit" flips to none, any other status to "to visit"
    Select,  // the selected status; a node that is already selected stays selected
};

// What the mouse may read and do on the map: hit tests, selection, adding, moving and removing
// elements, and telling the host. It is the mouse's only way to the view's state; the view
// implements it and decides what each change makes stale.
//
// Points are window pixels unless named map points. Indices are the caller's hit-test results
// of this step; the edits trust them.
class MapEditing {
public:
    // Read-only: the model, and the selection and the edge being drawn in it.
    virtual const mapdata::CMapScene& scene() const = 0;
    virtual const EditingState& editing() const = 0;
    // Read-only: what the view shows.
    virtual const mapdata::DisplayStyle& style() const = 0;
    virtual int32_t mapMode() const = 0;
    virtual QPoint ToMap(QPoint p) const = 0;

    // The first element under the point in index order, -1 when there is none.
    virtual int32_t HitNode(QPoint p) const = 0;
    virtual int32_t HitEdge(QPoint p) const = 0;
    virtual int32_t HitMark(QPoint p) const = 0;

    virtual void PickNode(int32_t node, Pick action) = 0;
    virtual void SelectEdge(int32_t edge) = 0;
    // `grab` is where the pointer holds the mark, relative to its position.
    virtual void SelectMark(int32_t mark, QPoint grab) = 0;

    // Snapshots the map for undo before an edit, with the history's events; the edits below
    // record none of their own.
    virtual void RecordUndoStep() = 0;
    // A node or mark named "Untitled" at a map point, of the default type or colour.
    virtual void AppendNode(QPoint mapPoint) = 0;
    virtual void AppendMark(QPoint mapPoint) = 0;
    // An edge of weight 1 (or the key edge's weight for its length) and the default type.
    virtual void AppendEdge(int32_t node1, int32_t node2) = 0;
    // The node moves to the map point and its edges' weights follow the key edge.
    virtual void MoveNode(int32_t node, QPoint mapPoint) = 0;
    virtual void MoveMark(int32_t mark, QPoint mapPoint) = 0;
    // The edge being drawn from `start` to node `end`, or to the free map point when `end` is
    // -1; start -1 ends it.
    virtual void SetRubberBand(int32_t start, int32_t end, QPoint freeEnd) = 0;
    // A new name for the node; the edge's weight (positive and finite), all weights then
    // following the key edge if there is one.
    virtual void RenameNode(int32_t node, const std::u16string& name) = 0;
    virtual void ReweighEdge(int32_t edge, double weight) = 0;
    virtual void DeleteNode(int32_t node) = 0;
    virtual void DeleteEdge(int32_t edge) = 0;
    virtual void DeleteMark(int32_t mark) = 0;

    // Moves the view; whether anything visible changed.
    virtual bool Pan(QPoint delta) = 0;
    virtual void ShowStatusText(const QString& text) = 0;
    // The frame must be painted again at the end of this step.
    virtual void Repaint() = 0;
    // The minimap's picture must be rebuilt at the end of this step, update bracket or not.
    virtual void RefreshThumbnail() = 0;

    // Calls every connected sink, now.
    virtual void Fire(const std::function<void(_IPlotaraEvents&)>& event) = 0;

protected:
    ~MapEditing() = default;
};

// A sink call with its arguments bound, for MapEditing::Fire.
template <class... Params, class... Args>
std::function<void(_IPlotaraEvents&)> Event(void (_IPlotaraEvents::*event)(Params...),
                                            Args... args) {
    return [=](_IPlotaraEvents& sink) { (sink.*event)(args...); };
}

}  // namespace trovik::plotara
