/*
 * Keeps the view's selection and rubber band indices in step with the scene. The select and band
 * setters clamp through Kept, FitTo drops whatever a changed scene no longer has, and the Removed
 * calls shift indices with Follow while one element goes.
 */
#include "EditingState.h"

#include <algorithm>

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
    // Built once on first use and shared by every caller.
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
    // Start and end are stored as given, then fitted: a start the scene lacks ends the band, a
    // lost end turns free.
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

namespace {

// Where an index goes when the element at `removed` goes: -1 for that one, one lower after it.
int32_t Follow(int32_t index, int32_t removed) {
    // With 2 removed, 3 becomes 2, 2 becomes -1 and 1 stays; -1 stays -1 for any removed index
    // from 0 up.
    return index == removed ? -1 : index - (index > removed ? 1 : 0);
}

}  // namespace

void EditingState::NodeRemoved(int32_t node, const mapdata::CMapScene& before) {
    // The node's edges go with it: a touching selected edge drops, any other moves down by the
    // touching edges before it, so with edges A-B, B-C, A-C and A removed, B-C goes from 1 to 0.
    if (selectedEdge_ >= 0 && static_cast<size_t>(selectedEdge_) < before.edges.size()) {
        const auto touches = [node](const mapdata::CEdge& e) {
            return e.node1 == node || e.node2 == node;
        };
        const auto first = before.edges.begin();
        selectedEdge_ = touches(before.edges[static_cast<size_t>(selectedEdge_)])
                            ? -1
                            : selectedEdge_ - static_cast<int32_t>(std::count_if(
                                                  first, first + selectedEdge_, touches));
    }
    // A lost start ends the whole band; a lost end only frees it, through Follow.
    if (rubberStart_ == node) {
        EndRubberBand();
    }
    rubberStart_ = Follow(rubberStart_, node);
    rubberEnd_ = Follow(rubberEnd_, node);
}

void EditingState::EdgeRemoved(int32_t edge) {
    selectedEdge_ = Follow(selectedEdge_, edge);
}

void EditingState::MarkRemoved(int32_t mark) {
    selectedMark_ = Follow(selectedMark_, mark);
}

}  // namespace trovik::plotara
