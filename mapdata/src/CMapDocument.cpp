/*
 * Gives index-checked access to the nodes, edges and marks of one map, and saves it to or loads it
 * from a map array or file. Each edit checks its index first, then records an undo step, then
 * changes `map_.scene`, so the snapshot holds the map as it was before the edit. Whole-map
 * operations replace the scene, name and picture together and reset the undo history. SaveMap and
 * LoadMap turn thrown errors into a false result, with the reason passed back through an optional
 * string.
 */
#include "mapdata/CMapDocument.h"

#include <string>
#include <utility>

#include "mapdata/MapFile.h"
#include "trovik/automation/Error.h"

namespace trovik::mapdata {

namespace {

// Turns a valid index into a vector position, or throws an Argument error; for example, index 5 on
// 3 nodes gives "node index 5 outside 0 ... 3 - 1".
template <typename Element>
size_t Checked(const std::vector<Element>& elements, int32_t index, const char* what) {
    if (index < 0 || static_cast<size_t>(index) >= elements.size()) {
        throw Error(ErrorKind::Argument, std::string(what) + " index " + std::to_string(index) +
                                             " outside 0 ... " + std::to_string(elements.size()) +
                                             " - 1");
    }
    return static_cast<size_t>(index);
}

template <typename Element>
int32_t Count(const std::vector<Element>& elements) {
    return static_cast<int32_t>(elements.size());
}

}  // namespace

// ---- Nodes

int32_t CMapDocument::nodeCount() const {
    return Count(map_.scene.nodes);
}

void CMapDocument::AddNode(int32_t X, int32_t Y, int32_t Type, const Name& name) {
    // The new node goes last, so the existing node indices and the edges that name them stay
    // valid.
    RecordUndoStep(true);
    map_.scene.nodes.emplace_back(X, Y, name, Type);
}

void CMapDocument::EditNode(int32_t index, int32_t X, int32_t Y, int32_t Type, const Name& name) {
    // The index is checked before the undo step is recorded, so a bad index throws and leaves the
    // history unchanged.
    CNode& node = map_.scene.nodes[Checked(map_.scene.nodes, index, "node")];
    RecordUndoStep(true);
    node.x = X;
    node.y = Y;
    node.type = Type;
    node.name = name;
    // Moving a node changes edge lengths, so every edge weight is derived again from the key edge;
    // with no valid key edge this only sets keyEdge to -1.
    map_.scene.ApplyKeyEdgeRule(map_.scene.keyEdge);
}

void CMapDocument::RemoveNode(int32_t index) {
    // DeleteNode does no range check of its own, so the index has to be checked here.
    Checked(map_.scene.nodes, index, "node");
    RecordUndoStep(true);
    map_.scene.DeleteNode(index);
}

int32_t CMapDocument::GetNodeX(int32_t index) const {
    return map_.scene.nodes[Checked(map_.scene.nodes, index, "node")].x;
}

int32_t CMapDocument::GetNodeY(int32_t index) const {
    return map_.scene.nodes[Checked(map_.scene.nodes, index, "node")].y;
}

int32_t CMapDocument::GetNodeType(int32_t index) const {
    return map_.scene.nodes[Checked(map_.scene.nodes, index, "node")].type;
}

Name CMapDocument::GetNodeName(int32_t index) const {
    return map_.scene.nodes[Checked(map_.scene.nodes, index, "node")].name;
}

// ---- Edges

int32_t CMapDocument::edgeCount() const {
    return Count(map_.scene.edges);
}

void CMapDocument::AddEdge(int32_t node1, int32_t node2, double Weight, int32_t Type) {
    Checked(map_.scene.nodes, node1, "node");
    Checked(map_.scene.nodes, node2, "node");
    // An edge that already joins the pair, in either direction, leaves the map and the history as
    // they are.
    if (map_.scene.FindEdge(node1, node2) >= 0) {
        return;
    }
    RecordUndoStep(true);
    map_.scene.AppendEdge(node1, node2, Weight, static_cast<uint8_t>(Type));
}

void CMapDocument::EditEdge1(int32_t index, double Weight, int32_t Type) {
    Checked(map_.scene.edges, index, "edge");
    RecordUndoStep(true);
    // Type may also be kEdgeReversed, which swaps the edge's ends and stores it as one-way.
    map_.scene.ChangeEdge(index, Weight, Type);
}

void CMapDocument::EditEdge2(int32_t node1, int32_t node2, double Weight, int32_t Type) {
    RecordUndoStep(true);
    // FindEdge matches the pair in either order and returns the first such edge.
    const int32_t e = map_.scene.FindEdge(node1, node2);
    if (e >= 0) {
        map_.scene.ChangeEdge(e, Weight, Type);
    }
}

void CMapDocument::RemoveEdge1(int32_t index) {
    RecordUndoStep(true);
    map_.scene.DeleteEdge(index);
}

void CMapDocument::RemoveEdge2(int32_t node1, int32_t node2) {
    RecordUndoStep(true);
    map_.scene.DeleteEdge(map_.scene.FindEdge(node1, node2));
}

double CMapDocument::GetEdgeWeight1(int32_t index) const {
    return map_.scene.edges[Checked(map_.scene.edges, index, "edge")].weight;
}

int32_t CMapDocument::GetEdgeType1(int32_t index) const {
    return map_.scene.edges[Checked(map_.scene.edges, index, "edge")].type;
}

double CMapDocument::GetEdgeWeight2(int32_t node1, int32_t node2) const {
    const int32_t e = map_.scene.FindEdge(node1, node2);
    // Gives 0.0 when no edge joins the pair; stored weights are always positive, so 0.0 cannot be
    // mistaken for a real weight.
    return e < 0 ? 0.0 : map_.scene.edges[static_cast<size_t>(e)].weight;
}

int32_t CMapDocument::GetEdgeType2(int32_t node1, int32_t node2) const {
    const int32_t e = map_.scene.FindEdge(node1, node2);
    // Gives -1 when no edge joins the pair, which no stored type takes.
    return e < 0 ? -1 : map_.scene.edges[static_cast<size_t>(e)].type;
}

int32_t CMapDocument::GetEdgeRefNode1(int32_t index) const {
    return map_.scene.edges[Checked(map_.scene.edges, index, "edge")].node1;
}

int32_t CMapDocument::GetEdgeRefNode2(int32_t index) const {
    return map_.scene.edges[Checked(map_.scene.edges, index, "edge")].node2;
}

// ---- Marks

int32_t CMapDocument::markCount() const {
    return Count(map_.scene.marks);
}

void CMapDocument::AddMark(int32_t X, int32_t Y, OleColor color, const Name& name) {
    RecordUndoStep(true);
    // The colour is stored as ARGB; GetMarkColor converts it back to an OleColor.
    map_.scene.marks.emplace_back(X, Y, ArgbFromOleColor(color), name);
}

void CMapDocument::EditMark(int32_t index, int32_t X, int32_t Y, OleColor color, const Name& name) {
    CMark& mark = map_.scene.marks[Checked(map_.scene.marks, index, "mark")];
    RecordUndoStep(true);
    mark.x = X;
    mark.y = Y;
    mark.color = ArgbFromOleColor(color);
    mark.name = name;
}

void CMapDocument::RemoveMark(int32_t index) {
    RecordUndoStep(true);
    // An index outside the list removes nothing.
    if (index >= 0 && index < markCount()) {
        map_.scene.marks.erase(map_.scene.marks.begin() + index);
    }
}

int32_t CMapDocument::GetMarkX(int32_t index) const {
    return map_.scene.marks[Checked(map_.scene.marks, index, "mark")].x;
}

int32_t CMapDocument::GetMarkY(int32_t index) const {
    return map_.scene.marks[Checked(map_.scene.marks, index, "mark")].y;
}

OleColor CMapDocument::GetMarkColor(int32_t index) const {
    return OleColorFromArgb(map_.scene.marks[Checked(map_.scene.marks, index, "mark")].color);
}

Name CMapDocument::GetMarkName(int32_t index) const {
    return map_.scene.marks[Checked(map_.scene.marks, index, "mark")].name;
}

int32_t CMapDocument::GetNearestNodeFromMark(int32_t index) const {
    const CMark& mark = map_.scene.marks[Checked(map_.scene.marks, index, "mark")];
    // NearestNode returns 0 when the map has no nodes.
    return map_.scene.NearestNode(mark.x, mark.y);
}

// ---- Whole map

void CMapDocument::Clear() {
    // Resetting the history here means undo cannot bring back a cleared map, and it fires both
    // disable events.
    map_.picture.reset();
    history_.ResetUndoRedoSession();
    map_.scene.ClearModel();
    map_.mapName = u"";
}

bool CMapDocument::LoadImageFromArray(int32_t width, int32_t height,
                                      std::span<const uint8_t> rows) {
    try {
        // On a bad size or too few bytes, the picture and the map size stay as they were and false
        // is returned.
        map_.picture = CMapPicture::FromRows(width, height, rows);
    } catch (const platform::FormatError&) {
        return false;
    }
    map_.scene.mapWidth = width;
    map_.scene.mapHeight = height;
    return true;
}

void CMapDocument::SetMapSize(int32_t width, int32_t height) {
    // A new size drops the picture, so the picture's dimensions never disagree with the map size.
    map_.picture.reset();
    map_.scene.mapWidth = width;
    map_.scene.mapHeight = height;
}

std::vector<uint8_t> CMapDocument::GetMapArray(Packing packing) const {
    return WriteMapArray(map_, packing);
}

void CMapDocument::Install(MapContent&& loaded) {
    // Clear resets the undo history and the route lists, which the loaded content does not carry.
    Clear();
    CMapScene& scene = map_.scene;
    scene.nodes = std::move(loaded.scene.nodes);
    scene.edges = std::move(loaded.scene.edges);
    scene.marks = std::move(loaded.scene.marks);
    scene.mapWidth = loaded.scene.mapWidth;
    scene.mapHeight = loaded.scene.mapHeight;
    scene.keyEdge = loaded.scene.keyEdge;
    map_.mapName = std::move(loaded.mapName);
    map_.picture = std::move(loaded.picture);
}

void CMapDocument::LoadFromMapArray(std::span<const uint8_t> bytes) {
    // ReadMapArray throws on damaged bytes before Install runs, so the current map survives a
    // failed load.
    Install(ReadMapArray(bytes));
}

namespace {

// Always returns false, so that callers can return its result directly.
bool Refuse(std::string* whyNot, std::string reason) {
    if (whyNot != nullptr) {
        *whyNot = std::move(reason);
    }
    return false;
}

}  // namespace

bool CMapDocument::SaveMap(const std::filesystem::path& file, std::string* whyNot) const {
    try {
        // Errors that GetMapArray throws, such as an edge end above 65535 or a map too large for
        // an array, are caught here as well.
        WriteMapFile(file, GetMapArray());
    } catch (const MapDataError& e) {
        return Refuse(whyNot, e.what());
    }
    return true;
}

bool CMapDocument::LoadMap(const std::filesystem::path& file, std::string* whyNot) {
    // The file is read into a local value first, so a failure leaves the document and its history
    // untouched.
    MapContent loaded;
    try {
        loaded = ReadMapArray(ReadMapFile(file));
    } catch (const MapDataError& e) {
        return Refuse(whyNot, e.what());
    } catch (const platform::FormatError& e) {
        return Refuse(whyNot, std::string("damaged map file: ") + e.what());
    }
    Install(std::move(loaded));
    return true;
}

}  // namespace trovik::mapdata
