#include "EditingState.h"

namespace trovik::plotara {

namespace {

bool Within(int32_t index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

// The index when the count has it, otherwise -1.
int32_t Kept(int32_t index, size_t count) {
    return Within(index, count) ? index : -1;
}

}  // namespace

const EditingState& EditingState::None() {
    static const EditingState none;
    return none;
}

void EditingState::SelectEdge(int32_t edge, const mapdata::CMapScene& scene) {
    selectedEdge_ = Kept(edge, scene.edges.size());
}

void EditingState::SelectMark(int32_t mark, QPoint grab, const mapdata::CMapScene& scene) {
    selectedMark_ = Kept(mark, scene.marks.size());
    markGrab_ = grab;
}

void EditingState::SetRubberBand(int32_t start, int32_t end, QPoint freeEnd,
                                 const mapdata::CMapScene& scene) {
    rubberStart_ = start;
    rubberEnd_ = end;
    rubberNode_.x = freeEnd.x();
    rubberNode_.y = freeEnd.y();
    FitTo(scene);
}

void EditingState::Deselect() {
    selectedEdge_ = -1;
    selectedMark_ = -1;
}

void EditingState::EndRubberBand() {
    rubberStart_ = -1;
    rubberEnd_ = -1;
}

void EditingState::Drop() {
    Deselect();
    EndRubberBand();
}

void EditingState::FitTo(const mapdata::CMapScene& scene) {
    selectedEdge_ = Kept(selectedEdge_, scene.edges.size());
    selectedMark_ = Kept(selectedMark_, scene.marks.size());
    const size_t nodes = scene.nodes.size();
    if (!Within(rubberStart_, nodes)) {
        EndRubberBand();
    }
    // A lost end node leaves the band's end free.
    rubberEnd_ = Kept(rubberEnd_, nodes);
}

}  // namespace trovik::plotara
