#pragma once

#include <QPoint>

#include <cstdint>

#include "mapdata/CMapScene.h"
#include "mapdata/MapElements.h"

namespace trovik::plotara {

// The mouse's editing marks in one view: the selected edge and mark, where the pointer holds a
// dragged mark, and the edge being drawn from rubberStart to node rubberEnd or to the free
// rubberNode. The view owns it; painting reads it to draw the selection and the band.
//
// Every index names an element of the scene it was given or is -1: a selection or a band end
// that the model no longer has is dropped, never left pointing past the end.
class EditingState {
public:
    // Nothing selected and no edge being drawn, for painting without a view.
    static const EditingState& None();

    int32_t selectedEdge() const { return selectedEdge_; }
    int32_t selectedMark() const { return selectedMark_; }
    // Where the pointer holds the selected mark, relative to the mark's position.
    QPoint markGrab() const { return markGrab_; }
    int32_t rubberStart() const { return rubberStart_; }
    int32_t rubberEnd() const { return rubberEnd_; }
    // The band's free end, drawn as a node while rubberEnd is -1.
    const mapdata::CNode& rubberNode() const { return rubberNode_; }

    // An index the scene does not have selects nothing (-1).
    void SelectEdge(int32_t edge, const mapdata::CMapScene& scene);
    void SelectMark(int32_t mark, QPoint grab, const mapdata::CMapScene& scene);
    // The band from node `start` to node `end`, or to the free map point when `end` is -1; a
    // start the scene does not have ends the band.
    void SetRubberBand(int32_t start, int32_t end, QPoint freeEnd, const mapdata::CMapScene& scene);
    // Drops the selected edge and mark.
    void Deselect();
    // Drops the edge being drawn.
    void EndRubberBand();
    // Drops the selection and the band, as after the model was replaced wholesale.
    void Drop();
    // Drops whatever the scene no longer has, after elements were removed.
    void FitTo(const mapdata::CMapScene& scene);
    // Keeps the selection and the band on the elements they name while one is removed: what
    // goes is dropped, and the indices after it move down with their elements. NodeRemoved
    // takes the scene as it is before node `node` and its edges go.
    void NodeRemoved(int32_t node, const mapdata::CMapScene& before);
    void EdgeRemoved(int32_t edge);
    void MarkRemoved(int32_t mark);

private:
    int32_t selectedEdge_ = -1;
    int32_t selectedMark_ = -1;
    QPoint markGrab_{0, 0};
    int32_t rubberStart_ = -1;
    int32_t rubberEnd_ = -1;
    mapdata::CNode rubberNode_{0, 0, u"Untitled"};
};

}  // namespace trovik::plotara
