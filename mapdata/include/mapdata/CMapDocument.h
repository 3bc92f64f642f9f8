#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "mapdata/CMapPicture.h"
#include "mapdata/CMapScene.h"
#include "mapdata/CUndoHistory.h"
#include "mapdata/MapArray.h"

namespace trovik::mapdata {

// One view's map: the scene, the map name, the picture and the undo history, with the members
// the view widget forwards to its automation surface one to one.
//
// Editing members record an undo step first (with events), as the history describes; reading
// members, the key edge, the defaults, the map name and the picture record none. Repainting,
// the minimap, zoom and scroll position are the widget's: it repaints after every member that
// changes what is shown, and resets its view after Clear, SetMapSize, LoadImageFromArray and a
// successful load. Members that need an existing element raise Error (kind Argument) for an
// index outside the elements and change nothing, not even the history.
//
// Everything runs on the widget's thread.
class CMapDocument {
public:
    const CMapScene& scene() const { return map_.scene; }
    // For the widget's mouse editing and display properties; edits through it record no step
    // unless the widget calls RecordUndoStep first.
    CMapScene& scene() { return map_.scene; }
    void SetUndoEvents(UndoEvents events) { history_.SetEvents(std::move(events)); }

    // Nodes.
    int32_t nodeCount() const;
    void AddNode(int32_t X, int32_t Y, int32_t Type, const Name& name);
    // Also rescales the edges to the key edge.
    void EditNode(int32_t index, int32_t X, int32_t Y, int32_t Type, const Name& name);
    void RemoveNode(int32_t index);
    int32_t GetNodeX(int32_t index) const;
    int32_t GetNodeY(int32_t index) const;
    int32_t GetNodeType(int32_t index) const;
    Name GetNodeName(int32_t index) const;

    // Edges. Edges are looked up by their node pair in either direction.
    int32_t edgeCount() const;
    // Does nothing at all (no step) when node1 and node2 are already joined. Stores the low byte
    // of Type; a weight that is not positive adds nothing. Raises Error (kind Argument), before
    // any step, unless both nodes exist.
    void AddEdge(int32_t node1, int32_t node2, double Weight, int32_t Type);
    void EditEdge1(int32_t index, double Weight, int32_t Type);
    void EditEdge2(int32_t node1, int32_t node2, double Weight, int32_t Type);
    // An index outside the edges or a pair without an edge records a step and changes nothing.
    void RemoveEdge1(int32_t index);
    void RemoveEdge2(int32_t node1, int32_t node2);
    double GetEdgeWeight1(int32_t index) const;
    int32_t GetEdgeType1(int32_t index) const;
    // 0.0 and -1 for a pair without an edge.
    double GetEdgeWeight2(int32_t node1, int32_t node2) const;
    int32_t GetEdgeType2(int32_t node1, int32_t node2) const;
    int32_t GetEdgeRefNode1(int32_t index) const;
    int32_t GetEdgeRefNode2(int32_t index) const;

    // Marks. Colours are given and answered as OleColor.
    int32_t markCount() const;
    void AddMark(int32_t X, int32_t Y, OleColor color, const Name& name);
    void EditMark(int32_t index, int32_t X, int32_t Y, OleColor color, const Name& name);
    // An index outside the marks records a step and changes nothing.
    void RemoveMark(int32_t index);
    int32_t GetMarkX(int32_t index) const;
    int32_t GetMarkY(int32_t index) const;
    OleColor GetMarkColor(int32_t index) const;
    Name GetMarkName(int32_t index) const;
    int32_t GetNearestNodeFromMark(int32_t index) const;

    // Properties.
    int32_t keyEdge() const { return map_.scene.keyEdge; }
    void setKeyEdge(int32_t k) { map_.scene.ApplyKeyEdgeRule(k); }
    int32_t defaultNodeType() const { return map_.scene.defaultNodeType; }
    void setDefaultNodeType(int32_t type) { map_.scene.defaultNodeType = type; }
    int32_t defaultEdgeType() const { return map_.scene.defaultEdgeType; }
    void setDefaultEdgeType(int32_t type) {
        map_.scene.defaultEdgeType = static_cast<uint8_t>(type);
    }
    OleColor defaultMarkColor() const { return map_.scene.defaultMarkColor; }
    void setDefaultMarkColor(OleColor color) { map_.scene.defaultMarkColor = color; }
    const Name& mapName() const { return map_.mapName; }
    void setMapName(const Name& name) { map_.mapName = name; }

    // Removes the picture, forgets the history (with its events), empties the model and sets an
    // empty map name; the defaults stay, and the view's settings are not the document's.
    void Clear();

    // Undo history.
    // Undo steps carry the settings of the view showing the document with the scene: those
    // given here, which must outlive the document or be replaced, or the document's own
    // (nullptr) for a document no view shows.
    void ShowIn(ViewSettings* view) { view_ = view; }
    void RecordUndoStep(bool fireEvents) {
        history_.RecordUndoStep(map_.scene, View(), fireEvents);
    }
    bool Undo() { return history_.Undo(map_.scene, View()); }
    bool Redo() { return history_.Redo(map_.scene, View()); }
    void ResetUndoRedoSession() { history_.ResetUndoRedoSession(); }
    void BeginUpdate() { history_.BeginUpdate(map_.scene, View()); }
    // Whether the bracket returned the scene to its newest snapshot.
    bool EndUpdate() { return history_.EndUpdate(map_.scene, View()); }
    bool updateLock() const { return history_.updateLock(); }
    size_t undoCount() const { return history_.undoCount(); }
    size_t redoCount() const { return history_.redoCount(); }

    // The picture; none after Clear and SetMapSize.
    const CMapPicture* mapPicture() const { return map_.picture ? &*map_.picture : nullptr; }
    // Replaces the picture by width x height pixel rows and sets the map size to it. Refuses
    // (false, nothing changed) a side outside 1 ... CMapPicture::kMaxSide and fewer than
    // stride x height bytes.
    bool LoadImageFromArray(int32_t width, int32_t height, std::span<const uint8_t> rows);
    // Removes the picture and sets the map size, any values accepted.
    void SetMapSize(int32_t width, int32_t height);
    // Removes the picture and keeps the map size (an image file that could not be decoded).
    void RemovePicture() { map_.picture.reset(); }

    // Map arrays and files. GetMapArray throws MapDataError for a map the format cannot hold;
    // the widget always writes packed arrays.
    std::vector<uint8_t> GetMapArray(Packing packing = Packing::Packed) const;
    // Replaces the map by the array's and forgets the history, or throws platform::FormatError
    // and changes nothing.
    void LoadFromMapArray(std::span<const uint8_t> bytes);
    // False when the map cannot be stored or the file cannot be written; a file that was there
    // then stays as it was. `whyNot`, when given, then receives the reason, naming the file.
    bool SaveMap(const std::filesystem::path& file, std::string* whyNot = nullptr) const;
    // False, with nothing changed, when the file cannot be read or holds no readable map.
    // `whyNot`, when given, then receives the reason: what keeps the file from being read,
    // naming it, or "damaged map file: " and the field that is wrong.
    bool LoadMap(const std::filesystem::path& file, std::string* whyNot = nullptr);

private:
    // Replaces the map by a loaded one: Clear, then the stored fields.
    void Install(MapContent&& loaded);

    ViewSettings& View() { return view_ != nullptr ? *view_ : ownView_; }

    MapContent map_;
    CUndoHistory history_;
    ViewSettings* view_ = nullptr;  // the showing view's, set by ShowIn; outlives the document
    ViewSettings ownView_;          // the settings undo steps carry while no view shows it
};

}  // namespace trovik::mapdata
