// Late-bound calls of the widget: every dispatch identifier reaches the member of the direct
// call with its arguments in order, and calls that do not fit are refused before anything is
// called.
#include "PlotaraDispatch.h"

#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "RecordingSink.h"
#include "TestApplication.h"
#include "plotara/CPlotara.h"

namespace trovik::plotara {
namespace {

using automation::ParamType;

// The inverse of the string marshalling, so CallLog records a string argument in the same UTF-8
// bytes the test sent.
std::string Shown(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

// An IPlotara that writes every call as "Member(arg,arg,...)" and answers each read with a
// value made of its dispatch identifier, so that a crossed identifier or argument shows.
class CallLog : public IPlotara {
public:
    // Mutable because the const read members also record their call.
    mutable std::vector<std::string> calls;
    // Set by Returned. The first test expects one result from InvokeMember exactly when this is
    // true, and none otherwise.
    mutable bool returned = false;

    // Void members only record. returned stays false, so the dispatched call must produce no
    // result.
    void ActualSize() override { Note("ActualSize"); }
    void ZoomToFit() override { Note("ZoomToFit"); }
    void ZoomIn() override { Note("ZoomIn"); }
    void ZoomOut() override { Note("ZoomOut"); }
    bool LoadImage(const std::u16string& FileName) override {
        // The comma operator records the call first, then flags and passes on the value. Every
        // member that answers uses this form.
        return Note("LoadImage", FileName), Returned(true);
    }
    // Each answer is made from the member's own identifier (6 for mapMode), so a getter dispatched
    // to the wrong member returns a value that AnswersIdentifier refuses.
    int32_t mapMode() const override { return Note("mapMode"), Returned(int32_t{6}); }
    void setMapMode(int32_t v) override { Note("setMapMode", v); }
    void ResetNodeStatus() override { Note("ResetNodeStatus"); }
    int32_t startNode() const override { return Note("startNode"), Returned(int32_t{8}); }
    void setStartNode(int32_t v) override { Note("setStartNode", v); }
    int32_t finishNode() const override { return Note("finishNode"), Returned(int32_t{9}); }
    void setFinishNode(int32_t v) override { Note("setFinishNode", v); }
    int32_t nodeCount() const override { return Note("nodeCount"), Returned(int32_t{10}); }
    void Clear() override { Note("Clear"); }
    void BeginUpdate() override { Note("BeginUpdate"); }
    void EndUpdate() override { Note("EndUpdate"); }
    int32_t edgeCount() const override { return Note("edgeCount"), Returned(int32_t{14}); }
    // Array arguments arrive as a span and are recorded element by element through Format.
    void SetVisiteNodes(std::span<const int32_t> ppArray) override {
        Note("SetVisiteNodes", ppArray);
    }
    std::vector<int32_t> GetVisiteNodes() const override {
        // A vector answer holds the single element 16, its identifier.
        return Note("GetVisiteNodes"), Returned(std::vector<int32_t>{16});
    }
    void EditNode(int32_t index, int32_t X, int32_t Y, int32_t Type,
                  const std::u16string& Name) override {
        Note("EditNode", index, X, Y, Type, Name);
    }
    void AddNode(int32_t X, int32_t Y, int32_t Type, const std::u16string& Name) override {
        Note("AddNode", X, Y, Type, Name);
    }
    void RemoveNode(int32_t index) override { Note("RemoveNode", index); }
    void AddEdge(int32_t node1, int32_t node2, double Weight, int32_t Type) override {
        Note("AddEdge", node1, node2, Weight, Type);
    }
    void EditEdge1(int32_t index, double Weight, int32_t Type) override {
        Note("EditEdge1", index, Weight, Type);
    }
    void EditEdge2(int32_t node1, int32_t node2, double Weight, int32_t Type) override {
        Note("EditEdge2", node1, node2, Weight, Type);
    }
    void RemoveEdge1(int32_t index) override { Note("RemoveEdge1", index); }
    void RemoveEdge2(int32_t node1, int32_t node2) override { Note("RemoveEdge2", node1, node2); }
    int32_t GetNodeX(int32_t index) const override {
        return Note("GetNodeX", index), Returned(int32_t{28});
    }
    int32_t GetNodeY(int32_t index) const override {
        return Note("GetNodeY", index), Returned(int32_t{29});
    }
    int32_t GetNodeType(int32_t index) const override {
        return Note("GetNodeType", index), Returned(int32_t{30});
    }
    std::u16string GetNodeName(int32_t index) const override {
        // Strings answer with the identifier's decimal digits, "31" here.
        return Note("GetNodeName", index), Returned(u"31");
    }
    double GetEdgeWeight1(int32_t index) const override {
        // Doubles answer with identifier + 0.5, here 32.5.
        return Note("GetEdgeWeight1", index), Returned(32.5);
    }
    double GetEdgeWeight2(int32_t node1, int32_t node2) const override {
        return Note("GetEdgeWeight2", node1, node2), Returned(33.5);
    }
    int32_t GetEdgeType1(int32_t index) const override {
        return Note("GetEdgeType1", index), Returned(int32_t{34});
    }
    int32_t GetEdgeType2(int32_t node1, int32_t node2) const override {
        return Note("GetEdgeType2", node1, node2), Returned(int32_t{35});
    }
    void SetNodeFont(int32_t FontIndex, int32_t Size, bool Bold, bool Italic,
                     bool Underline) override {
        Note("SetNodeFont", FontIndex, Size, Bold, Italic, Underline);
    }
    OleColor fontNodeColor() const override {
        return Note("fontNodeColor"), Returned(OleColor{37});
    }
    void setFontNodeColor(OleColor v) override { Note("setFontNodeColor", v); }
    int32_t fontCount() const override { return Note("fontCount"), Returned(int32_t{38}); }
    std::u16string GetFontName(int32_t index) const override {
        return Note("GetFontName", index), Returned(u"39");
    }
    // AnswersIdentifier accepts false only for an even identifier and true only for an odd one, so
    // each bool answer is picked by that rule.
    bool edgeWeightVisible() const override { return Note("edgeWeightVisible"), Returned(false); }
    void setEdgeWeightVisible(bool v) override { Note("setEdgeWeightVisible", v); }
    void SetEdgeFont(int32_t FontIndex, int32_t Size, bool Bold, bool Italic,
                     bool Underline) override {
        Note("SetEdgeFont", FontIndex, Size, Bold, Italic, Underline);
    }
    OleColor fontEdgeColor() const override {
        return Note("fontEdgeColor"), Returned(OleColor{42});
    }
    void setFontEdgeColor(OleColor v) override { Note("setFontEdgeColor", v); }
    void SetPath(std::span<const int32_t> ppArray) override { Note("SetPath", ppArray); }
    OleColor frameColor() const override { return Note("frameColor"), Returned(OleColor{44}); }
    void setFrameColor(OleColor v) override { Note("setFrameColor", v); }
    bool edgeVisible() const override { return Note("edgeVisible"), Returned(true); }
    void setEdgeVisible(bool v) override { Note("setEdgeVisible", v); }
    bool SaveAsJPG(const std::u16string& FileName) override {
        return Note("SaveAsJPG", FileName), Returned(false);
    }
    bool SaveAsBMP(const std::u16string& FileName) override {
        return Note("SaveAsBMP", FileName), Returned(true);
    }
    bool SaveAsPNG(const std::u16string& FileName) override {
        return Note("SaveAsPNG", FileName), Returned(false);
    }
    void DefaultSettings() override { Note("DefaultSettings"); }
    int32_t miniMapStatus() const override { return Note("miniMapStatus"), Returned(int32_t{50}); }
    void setMiniMapStatus(int32_t v) override { Note("setMiniMapStatus", v); }
    void Copy() override { Note("Copy"); }
    void SetMapSize(int32_t Width, int32_t Height) override { Note("SetMapSize", Width, Height); }
    void Compile() override { Note("Compile"); }
    OleColor mapBackColor() const override { return Note("mapBackColor"), Returned(OleColor{54}); }
    void setMapBackColor(OleColor v) override { Note("setMapBackColor", v); }
    void AddMark(int32_t X, int32_t Y, OleColor color, const std::u16string& Name) override {
        Note("AddMark", X, Y, color, Name);
    }
    void EditMark(int32_t index, int32_t X, int32_t Y, OleColor color,
                  const std::u16string& Name) override {
        Note("EditMark", index, X, Y, color, Name);
    }
    void RemoveMark(int32_t index) override { Note("RemoveMark", index); }
    int32_t edgeRenderQuality() const override {
        return Note("edgeRenderQuality"), Returned(int32_t{58});
    }
    void setEdgeRenderQuality(int32_t v) override { Note("setEdgeRenderQuality", v); }
    int32_t GetMarkX(int32_t index) const override {
        return Note("GetMarkX", index), Returned(int32_t{59});
    }
    int32_t GetMarkY(int32_t index) const override {
        return Note("GetMarkY", index), Returned(int32_t{60});
    }
    OleColor GetMarkColor(int32_t index) const override {
        return Note("GetMarkColor", index), Returned(OleColor{61});
    }
    std::u16string GetMarkName(int32_t index) const override {
        return Note("GetMarkName", index), Returned(u"62");
    }
    int32_t statusBarStatus() const override {
        return Note("statusBarStatus"), Returned(int32_t{63});
    }
    void setStatusBarStatus(int32_t v) override { Note("setStatusBarStatus", v); }
    bool LoadImageFromArray(int32_t Width, int32_t Height,
                            std::span<const uint8_t> ppArray) override {
        // Byte arrays are recorded as numbers, because std::to_string promotes each uint8_t to
        // int.
        return Note("LoadImageFromArray", Width, Height, ppArray), Returned(false);
    }
    void ResetSolution() override { Note("ResetSolution"); }
    std::vector<uint8_t> GetMapArray() const override {
        return Note("GetMapArray"), Returned(std::vector<uint8_t>{67});
    }
    void LoadFromMapArray(std::span<const uint8_t> ppArray) override {
        Note("LoadFromMapArray", ppArray);
    }
    bool SaveMap(const std::u16string& FileName) override {
        return Note("SaveMap", FileName), Returned(true);
    }
    bool LoadMap(const std::u16string& FileName) override {
        return Note("LoadMap", FileName), Returned(false);
    }
    void StartWaitWindow() override { Note("StartWaitWindow"); }
    void StopWaitWindow() override { Note("StopWaitWindow"); }
    int32_t progress() const override { return Note("progress"), Returned(int32_t{73}); }
    void setProgress(int32_t v) override { Note("setProgress", v); }
    int32_t selectedNode() const override { return Note("selectedNode"), Returned(int32_t{74}); }
    void setSelectedNode(int32_t v) override { Note("setSelectedNode", v); }
    bool shadowVisible() const override { return Note("shadowVisible"), Returned(true); }
    void setShadowVisible(bool v) override { Note("setShadowVisible", v); }
    void Undo() override { Note("Undo"); }
    void Redo() override { Note("Redo"); }
    int32_t defaultNodeType() const override {
        return Note("defaultNodeType"), Returned(int32_t{78});
    }
    void setDefaultNodeType(int32_t v) override { Note("setDefaultNodeType", v); }
    int32_t defaultEdgeType() const override {
        return Note("defaultEdgeType"), Returned(int32_t{79});
    }
    void setDefaultEdgeType(int32_t v) override { Note("setDefaultEdgeType", v); }
    OleColor defaultMarkColor() const override {
        return Note("defaultMarkColor"), Returned(OleColor{80});
    }
    void setDefaultMarkColor(OleColor v) override { Note("setDefaultMarkColor", v); }
    int32_t GetNearestNodeFromMark(int32_t index) const override {
        return Note("GetNearestNodeFromMark", index), Returned(int32_t{81});
    }
    void SetSkeleton(std::span<const int32_t> ppArray) override { Note("SetSkeleton", ppArray); }
    int32_t GetEdgeRefNode1(int32_t index) const override {
        return Note("GetEdgeRefNode1", index), Returned(int32_t{83});
    }
    int32_t GetEdgeRefNode2(int32_t index) const override {
        return Note("GetEdgeRefNode2", index), Returned(int32_t{84});
    }
    int32_t markCount() const override { return Note("markCount"), Returned(int32_t{85}); }
    int32_t selectedEdge() const override { return Note("selectedEdge"), Returned(int32_t{86}); }
    void setSelectedEdge(int32_t v) override { Note("setSelectedEdge", v); }
    int32_t selectedMark() const override { return Note("selectedMark"), Returned(int32_t{87}); }
    void setSelectedMark(int32_t v) override { Note("setSelectedMark", v); }
    bool markVisible() const override { return Note("markVisible"), Returned(false); }
    void setMarkVisible(bool v) override { Note("setMarkVisible", v); }
    bool nameVisible() const override { return Note("nameVisible"), Returned(true); }
    void setNameVisible(bool v) override { Note("setNameVisible", v); }
    bool nodeVisible() const override { return Note("nodeVisible"), Returned(false); }
    void setNodeVisible(bool v) override { Note("setNodeVisible", v); }
    std::u16string mapName() const override { return Note("mapName"), Returned(u"91"); }
    void setMapName(const std::u16string& v) override { Note("setMapName", v); }
    int32_t fontNodeIndex() const override { return Note("fontNodeIndex"), Returned(int32_t{92}); }
    int32_t fontNodeSize() const override { return Note("fontNodeSize"), Returned(int32_t{93}); }
    bool fontNodeBold() const override { return Note("fontNodeBold"), Returned(false); }
    bool fontNodeItalic() const override { return Note("fontNodeItalic"), Returned(true); }
    bool fontNodeUnderline() const override { return Note("fontNodeUnderline"), Returned(false); }
    int32_t fontEdgeIndex() const override { return Note("fontEdgeIndex"), Returned(int32_t{97}); }
    int32_t fontEdgeSize() const override { return Note("fontEdgeSize"), Returned(int32_t{98}); }
    bool fontEdgeBold() const override { return Note("fontEdgeBold"), Returned(true); }
    bool fontEdgeItalic() const override { return Note("fontEdgeItalic"), Returned(false); }
    bool fontEdgeUnderline() const override { return Note("fontEdgeUnderline"), Returned(true); }
    int32_t keyEdge() const override { return Note("keyEdge"), Returned(int32_t{102}); }
    void setKeyEdge(int32_t v) override { Note("setKeyEdge", v); }
    void ResetUndoRedoSession() override { Note("ResetUndoRedoSession"); }
    int32_t nodeFigureSize() const override {
        return Note("nodeFigureSize"), Returned(int32_t{104});
    }
    void setNodeFigureSize(int32_t v) override { Note("setNodeFigureSize", v); }
    int32_t markFigureSize() const override {
        return Note("markFigureSize"), Returned(int32_t{105});
    }
    void setMarkFigureSize(int32_t v) override { Note("setMarkFigureSize", v); }
    int32_t edgeWidth() const override { return Note("edgeWidth"), Returned(int32_t{106}); }
    void setEdgeWidth(int32_t v) override { Note("setEdgeWidth", v); }
    OleColor graphColor() const override { return Note("graphColor"), Returned(OleColor{107}); }
    void setGraphColor(OleColor v) override { Note("setGraphColor", v); }
    std::u16string fileError() const override { return Note("fileError"), Returned(u"108"); }
    bool extendedInput() const override { return Note("extendedInput"), Returned(true); }
    void setExtendedInput(bool v) override { Note("setExtendedInput", v); }

    // These record nothing, so a table row that reached one of them would fail the first test's
    // check that exactly one call was logged.
    int32_t Advise(_IPlotaraEvents*) override { return 0; }
    void Unadvise(int32_t) override {}
    std::vector<Variant> Invoke(int32_t, InvokeKind, std::span<const Variant>) override {
        return {};
    }
    QWidget* widget() override { return nullptr; }

private:
    template <class... A>
    void Note(const char* member, const A&... args) const {
        std::ostringstream text;
        text << member << '(';
        ((text << Format(args) << ','), ...);
        text << ')';
        calls.push_back(text.str());
    }
    template <class T>
    T Returned(T value) const {
        // Marks that the member produced a value and passes it back unchanged.
        returned = true;
        return value;
    }
    // Each Format must give the same text that SeenAs gives for the Variant sent, so log and
    // expectation match only if the value arrived unchanged.
    static std::string Format(int32_t v) { return std::to_string(v); }
    static std::string Format(uint32_t v) { return std::to_string(v); }
    // std::to_string prints six decimals, as SeenAs does for a double Variant: 2.25 becomes
    // "2.250000".
    static std::string Format(double v) { return std::to_string(v); }
    static std::string Format(bool v) { return v ? "true" : "false"; }
    static std::string Format(const std::u16string& v) { return Shown(v); }
    template <class E>
    static std::string Format(std::span<const E> v) {
        // An array becomes "[", then each element followed by a space, then "]". For example {2,
        // 9} gives "[2 9 ]", matching SeenAs.
        std::string text = "[";
        for (E e : v) {
            text += std::to_string(e) + ' ';
        }
        return text + ']';
    }
};

// Distinct arguments by position, and how the member sees them.
Variant ArgumentFor(ParamType type, int i) {
    // Values depend on the position i, so swapped arguments show: an Int32 at position 2 is 102
    // and a Double there is 2.25. Strings begin with a non-ASCII letter so they exercise the UTF-8
    // conversion, and arrays carry i before a fixed element so their order is checked too.
    switch (type) {
        case ParamType::Bool:
            // Bools alternate by position, true at even positions.
            return i % 2 == 0;
        case ParamType::Int32:
            return int32_t{100 + i};
        case ParamType::Double:
            return 0.25 + i;
        case ParamType::String:
            return "Ĺ" + std::to_string(i);
        case ParamType::Int32Array:
            return std::vector<int32_t>{i, 9};
        case ParamType::ByteArray:
            return std::vector<uint8_t>{static_cast<uint8_t>(i), 200};
        case ParamType::DoubleArray:
            return std::vector<double>{0.5 + i, -1.0};
    }
    return {};
}

std::string SeenAs(const Variant& v) {
    // Renders a Variant as CallLog's Format renders the value the member receives.
    return std::visit(
        [](const auto& x) -> std::string {
            using X = std::decay_t<decltype(x)>;
            // bool must be tested before the arithmetic branch, since bool is itself arithmetic
            // and would otherwise print "1" or "0".
            if constexpr (std::is_same_v<X, bool>) {
                return x ? "true" : "false";
            } else if constexpr (std::is_same_v<X, std::string>) {
                return x;
            } else if constexpr (std::is_arithmetic_v<X>) {
                return std::to_string(x);
            } else {
                // The remaining alternatives are vectors. Each element goes through
                // std::to_string, so uint8_t elements print as numbers.
                std::string text = "[";
                for (auto e : x) {
                    text += std::to_string(e) + ' ';
                }
                return text + ']';
            }
        },
        v);
}

// What CallLog answers for a read through the identifier.
bool AnswersIdentifier(const Variant& v, int32_t dispid) {
    // Each branch mirrors one kind of CallLog answer. For identifier 33 a double must be 33.5, and
    // for 31 a string must be "31".
    return std::visit(
        [dispid](const auto& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, bool>) {
                // true for an odd identifier and false for an even one.
                return x == (dispid % 2 == 1);
            } else if constexpr (std::is_same_v<X, int32_t>) {
                return x == dispid;
            } else if constexpr (std::is_same_v<X, double>) {
                return x == dispid + 0.5;
            } else if constexpr (std::is_same_v<X, std::string>) {
                return x == std::to_string(dispid);
            } else {
                // A vector answer must hold only the identifier, as GetVisiteNodes' {16} and
                // GetMapArray's {67} do.
                return x.size() == 1 && x[0] == dispid;
            }
        },
        v);
}

std::string MemberCalled(const PlotaraMember& row) {
    // Gives the C++ member a row should reach. A property put of "mapMode" becomes "setMapMode",
    // while gets and methods keep the name. The name must not be empty.
    std::string name(row.name);
    if (row.kind == InvokeKind::PropertyPut) {
        name[0] = static_cast<char>(std::toupper(name[0]));
        name = "set" + name;
    }
    return name;
}

TEST(PlotaraInvoke, EveryRowCallsItsMemberWithItsArgumentsInOrderAndAnswersItsResult) {
    // For every row, builds arguments from its parameter types, predicts the log line, calls
    // through InvokeMember on a fresh CallLog, then checks the one recorded call and the answer.
    // For example, AddNode's four parameters get 100, 101, 102 and "Ĺ3", so the log must read
    // AddNode(100,101,102,Ĺ3,).
    for (const PlotaraMember& row : DispatchTable()) {
        // row.id is a PlotaraDispId; InvokeMember takes the raw int32.
        const auto dispid = static_cast<int32_t>(row.id);
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(dispid));
        std::vector<Variant> args;
        std::string expected = MemberCalled(row) + "(";
        for (size_t i = 0; i < row.parameters.size(); ++i) {
            args.push_back(ArgumentFor(row.parameters[i].type, static_cast<int>(i)));
            expected += SeenAs(args.back()) + ",";
        }
        expected += ")";
        // A new log per row keeps the expected list to this row's call alone.
        CallLog log;
        const std::vector<Variant> result = InvokeMember(log, dispid, row.kind, args);
        EXPECT_EQ(log.calls, std::vector<std::string>{expected});
        // ASSERT keeps result[0] from being read when the size is wrong.
        ASSERT_EQ(result.size(), log.returned ? 1u : 0u);
        if (log.returned) {
            EXPECT_TRUE(AnswersIdentifier(result[0], dispid)) << SeenAs(result[0]);
        }
    }
}

// Identifiers 1 … 109, except 21, 22, 27 and 65, must each have rows. A method has exactly one
// row, and a property has a get plus, unless read-only, a put. Comparing the map's size with the
// set's size at the end catches rows whose identifiers lie outside the set.
TEST(PlotaraInvoke, EveryIdentifierHasItsRowsAndNoOtherHasAny) {
    // Properties that a host only reads.
    const std::set<int32_t> readOnly = {10, 14, 38, 85, 92,  93,  94, 95,
                                        96, 97, 98, 99, 100, 101, 108};
    std::set<int32_t> identifiers;
    for (int32_t id = 1; id <= 109; ++id) {
        if (id != 21 && id != 22 && id != 27 && id != 65) {
            identifiers.insert(id);
        }
    }
    std::map<int32_t, std::set<InvokeKind>> kinds;
    for (const PlotaraMember& row : DispatchTable()) {
        // insert(...).second is false for a second row with the same identifier and kind.
        EXPECT_TRUE(kinds[static_cast<int32_t>(row.id)].insert(row.kind).second)
            << row.name << " has two rows of one kind";
    }
    for (int32_t id : identifiers) {
        SCOPED_TRACE(id);
        // The count is checked before operator[] below, so a missing identifier adds no empty
        // entry; the ASSERT ends the test at the first missing one.
        ASSERT_EQ(kinds.count(id), 1u);
        const std::set<InvokeKind>& k = kinds[id];
        if (k.count(InvokeKind::Method) == 0) {
            EXPECT_EQ(k.count(InvokeKind::PropertyGet), 1u);
            EXPECT_EQ(k.count(InvokeKind::PropertyPut), readOnly.count(id) ? 0u : 1u);
        } else {
            // A method identifier must not also have property rows.
            EXPECT_EQ(k.size(), 1u);
        }
    }
    EXPECT_EQ(kinds.size(), identifiers.size());
}

class PlotaraInvokeWidget : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureTestApplication(); }

    std::vector<Variant> Call(PlotaraDispId id, InvokeKind kind, std::vector<Variant> args) {
        // Goes through the widget's own Invoke, so these tests also check that the widget routes
        // late-bound calls into the table.
        return view.Invoke(static_cast<int32_t>(id), kind, args);
    }

    // Returns the DispatchError message, or "accepted" when the call went through, so an accepted
    // call shows up as a wrong message.
    std::string Refusal(int32_t dispid, InvokeKind kind, std::vector<Variant> args) {
        try {
            view.Invoke(dispid, kind, args);
        } catch (const DispatchError& e) {
            return e.what();
        }
        return "accepted";
    }

    CPlotara view;
};

TEST_F(PlotaraInvokeWidget, AMapModePutThroughItsIdentifierActsAsTheDirectCall) {
    // Both widgets get the same nodes, start node and selected edge. The put through identifier 6
    // and the direct setMapMode(1) must leave them alike.
    CPlotara direct;
    for (CPlotara* widget : {&view, &direct}) {
        widget->AddNode(1, 1, 0, u"A");
        widget->AddNode(2, 2, 0, u"B");
        widget->setStartNode(0);
        widget->setSelectedEdge(0);
    }
    RecordingSink sink;
    // The sink sees only the dispatched widget's events.
    view.Advise(&sink);
    Call(PlotaraDispId::mapMode, InvokeKind::PropertyPut, {int32_t{1}});
    direct.setMapMode(1);
    EXPECT_EQ(view.startNode(), direct.startNode());
    // Switching to mode 1 clears the start node to -1 in both widgets.
    EXPECT_EQ(view.startNode(), -1);
    EXPECT_EQ(view.selectedEdge(), direct.selectedEdge());
    EXPECT_EQ(Call(PlotaraDispId::mapMode, InvokeKind::PropertyGet, {}),
              std::vector<Variant>{int32_t{1}});
    EXPECT_TRUE(sink.log.empty());  // the put fires no mode event
}

TEST_F(PlotaraInvokeWidget, NamesTravelAsUtf8AndColoursAsTheirBits) {
    // The name arrives as a UTF-8 std::string and is stored as UTF-16; GetNodeName through
    // dispatch returns the same UTF-8 bytes.
    Call(PlotaraDispId::AddNode, InvokeKind::Method, {10, 20, 0, std::string("Győr")});
    EXPECT_EQ(view.GetNodeName(0), u"Győr");
    EXPECT_EQ(Call(PlotaraDispId::GetNodeName, InvokeKind::Method, {0}),
              std::vector<Variant>{std::string("Győr")});
    // The colour travels as int32 bits and reads back directly as the unsigned 0x00FF8040.
    Call(PlotaraDispId::graphColor, InvokeKind::PropertyPut, {int32_t{0x00FF8040}});
    EXPECT_EQ(view.graphColor(), 0x00FF8040u);
    Call(PlotaraDispId::AddEdge, InvokeKind::Method, {0, 0, 2, 1});  // an int32 as a weight
    EXPECT_EQ(view.GetEdgeWeight1(0), 2.0);
}

TEST_F(PlotaraInvokeWidget, CallsThatDoNotFitAreRefusedBeforeAnythingIsCalled) {
    using K = InvokeKind;
    const struct {
        int32_t dispid;
        K kind;
        std::vector<Variant> args;
        const char* message;
    } cases[] = {
        {21, K::Method, {}, "Invoke: 21 is not a dispatch identifier of IPlotara"},
        {110, K::PropertyGet, {}, "Invoke: 110 is not a dispatch identifier of IPlotara"},
        {10, K::PropertyPut, {3}, "Invoke: nodeCount (10) has no property put"},
        {18, K::PropertyGet, {}, "Invoke: AddNode (18) has no property get"},
        {18, K::Method, {1, 2, 0}, "Invoke: AddNode (18) takes 4 arguments, 3 given"},
        {18,
         K::Method,
         {1, 2, 0, 5},
         "Invoke: AddNode (18) argument 4 (Name) must be a string, not an int32"},
        {6,
         K::PropertyPut,
         {1.0},
         "Invoke: mapMode (6) argument 1 (v) must be an int32, not a double"},
        {6, static_cast<K>(7), {}, "Invoke: kind 7 is not a method, property get or property put"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Refusal(c.dispid, c.kind, c.args), c.message);
    }
    // The refused AddNode calls added no node, and the refused mapMode put left the mode at 0, so
    // nothing ran.
    EXPECT_EQ(view.nodeCount(), 0);
    EXPECT_EQ(view.mapMode(), 0);
}

}  // namespace
}  // namespace trovik::plotara
