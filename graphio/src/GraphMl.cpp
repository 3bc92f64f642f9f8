/*
 * Reads and writes GraphML for a single graph. ReadGraphMl feeds a stream to expat in chunks, and
 * GraphMlReader's static handlers send each element event through Guarded into Start and End.
 * Start and End keep a stack of open elements, collect key declarations and their defaults, and
 * buffer nodes and edges with the data values they know. After the last chunk, Finish resolves
 * edge endpoints to node indices, drops the second arc of each paired two-way edge, and moves
 * names, types and positions into a GraphMlContent. GraphMlText does the reverse with a fixed set
 * of keys, d0 to d8, and writes the two-way edges of a directed graph as opposite arcs, which the
 * reader pairs again.
 */
#include "trovik/graphio/GraphMl.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "ArcPairs.h"
#include "trovik/graphio/ExactNumber.h"

namespace trovik::graphio {
namespace {

constexpr std::string_view kGraphMlNamespace = "http://graphml.graphdrawing.org/xmlns";
// Expat joins a namespace and a local name with this character.
constexpr char kNamespaceSeparator = '|';
// Largest node count read; keeps a damaged file from asking for terabytes.
constexpr int64_t kMaxNodes = 100'000'000;
// Bytes read per XML_Parse call, so the input is never held whole in memory.
constexpr size_t kChunkBytes = 64 * 1024;

// The elements the reader follows; everything inside a Skipped element is skipped too.
enum class Element { GraphMl, Key, Default, Graph, Node, Edge, Data, Skipped };

// Which element a data value or a key default belongs to.
enum class Domain { GraphMl, Graph, Node, Edge };

// Gives the value a key's for attribute must have to cover d; AppliesTo and the error messages
// compare against it.
const char* DomainName(Domain d) {
    switch (d) {
        case Domain::GraphMl:
            return "graphml";
        case Domain::Graph:
            return "graph";
        case Domain::Node:
            return "node";
        case Domain::Edge:
            break;
    }
    return "edge";
}

// One key declaration as read; keys_ owns these, and currentKey_ and dataKey_ point into it.
struct Key {
    std::string forWhat;  // "node", "edge", "graph", "graphml" or "all"
    std::string name;     // attr.name
    // Text of the key's <default>, applied to each node or edge started after it was read;
    // defaultLine is where the default ended, so a bad default is reported at that line.
    std::optional<std::string> defaultValue;
    int64_t defaultLine = 0;

    // StartKey stores a missing for attribute as "all", so such a key fits every domain.
    bool AppliesTo(Domain d) const { return forWhat == "all" || forWhat == DomainName(d); }
};

// Values gathered for the open node; x and y stay empty unless given, and type 0 or an empty name
// mean none, which are also the values the writer leaves out.
struct PendingNode {
    std::optional<double> x;
    std::optional<double> y;
    std::string name;
    int32_t type = 0;
};

// Endpoints stay as ids until Finish, so an edge may name a node declared later; an absent type is
// derived from directed in TakeEdges, and line is kept for endpoint errors.
struct PendingEdge {
    std::string source;
    std::string target;
    bool directed = false;
    double weight = 1.0;
    std::optional<int32_t> type;
    int64_t line = 0;
};

// Strips XML white space at both ends; empty or all-space input gives an empty view. For "  ab
// \n", first is 2 and the last non-space is at 3, giving "ab".
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kXmlSpace = " \t\r\n";
    const size_t first = text.find_first_not_of(kXmlSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kXmlSpace) - first + 1);
}

// expat passes attributes as a null-terminated array of name, value, name, value; returns the
// first match's value, or null when the attribute is absent.
const char* Attribute(const XML_Char** attributes, std::string_view name) {
    for (size_t i = 0; attributes[i] != nullptr; i += 2) {
        if (name == attributes[i]) {
            return attributes[i + 1];
        }
    }
    return nullptr;
}

// Follows expat's events and builds the graph; the first fault stops the parser.
class GraphMlReader {
public:
    // Only a reference to the name is kept, so the string must outlive the reader; ReadGraphMl
    // meets this by reading within the same call.
    GraphMlReader(const std::string& fileName) : fileName_(fileName) {}

    // The reader serves a single document; parser_ is valid only while this call runs, and that
    // span includes Finish.
    GraphMlContent Read(std::istream& in) {
        // The namespace-aware parser hands over element names as namespace, separator and local
        // name, which LocalName splits apart.
        const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
            XML_ParserCreateNS(nullptr, kNamespaceSeparator), &XML_ParserFree);
        if (!parser) {
            throw std::bad_alloc();
        }
        parser_ = parser.get();
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &GraphMlReader::OnStart, &GraphMlReader::OnEnd);
        XML_SetCharacterDataHandler(parser_, &GraphMlReader::OnText);
        XML_SetStartDoctypeDeclHandler(parser_, &GraphMlReader::OnDoctype);
        // Reads until a read yields no bytes, then makes one final zero-length call so expat can
        // check that the document is complete.
        std::string chunk(kChunkBytes, '\0');
        bool last = false;
        while (!last) {
            in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            const auto got = static_cast<int>(in.gcount());
            last = got == 0;
            // A stop requested by Guarded also makes XML_Parse fail; ThrowParseError then reports
            // the kept fault instead of expat's error.
            if (XML_Parse(parser_, chunk.data(), got, last) != XML_STATUS_OK) {
                ThrowParseError();
            }
        }
        // A failed read ends the loop just like end of input; it is reported as an I/O error only
        // if parsing what was read succeeded.
        if (in.bad()) {
            throw GraphFileError(ErrorKind::IO, fileName_ + ": read error");
        }
        return Finish();
    }

private:
    // expat calls these static handlers with the reader as user data; element events run through
    // Guarded.
    static void OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<GraphMlReader*>(self)->Guarded(
            [&](GraphMlReader& r) { r.Start(name, attributes); });
    }
    static void OnEnd(void* self, const XML_Char*) {
        static_cast<GraphMlReader*>(self)->Guarded([](GraphMlReader& r) { r.End(); });
    }
    // Character data can arrive in several pieces that split one value, so pieces are appended and
    // used only when the data or default element ends. Text anywhere else, including inside
    // skipped children of data, is dropped.
    static void OnText(void* self, const XML_Char* text, int length) {
        auto& r = *static_cast<GraphMlReader*>(self);
        if (!r.stack_.empty() &&
            (r.stack_.back() == Element::Data || r.stack_.back() == Element::Default)) {
            r.text_.append(text, static_cast<size_t>(length));
        }
    }
    // Failing here stops parsing before any declaration in the document type is used.
    static void OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        // Entity declarations live in the document type; GraphML needs none.
        static_cast<GraphMlReader*>(self)->Guarded(
            [](GraphMlReader& r) { r.Fail("document type declarations are not read"); });
    }

    // Runs one event; a fault is kept and stops the parser, as no exception may cross expat.
    template <typename Step>
    void Guarded(Step step) {
        // Once a fault is kept, every later event is ignored, so End never pops an entry that a
        // failed Start did not push.
        if (fault_) {
            return;
        }
        try {
            step(*this);
        } catch (const GraphFileError& e) {
            fault_ = e.what();
            XML_StopParser(parser_, XML_FALSE);
        } catch (const std::bad_alloc&) {
            fault_ = fileName_ + ": out of memory";
            XML_StopParser(parser_, XML_FALSE);
        } catch (const std::exception& e) {
            fault_ = fileName_ + ": " + e.what();
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    // A kept fault means a handler asked for the stop; otherwise the error is expat's own and is
    // reported with its current line.
    [[noreturn]] void ThrowParseError() const {
        if (fault_) {
            throw GraphFileError(*fault_);
        }
        throw GraphFileError(
            fileName_ + ":" + std::to_string(XML_GetCurrentLineNumber(parser_)) +
            ": not well-formed XML: " + XML_ErrorString(XML_GetErrorCode(parser_)));
    }

    int64_t Line() const { return static_cast<int64_t>(XML_GetCurrentLineNumber(parser_)); }

    // Takes an explicit line for values checked after their element has ended, such as defaults,
    // edge endpoints and positions.
    [[noreturn]] void FailAt(int64_t line, const std::string& what) const {
        throw GraphFileError(fileName_ + ":" + std::to_string(line) + ": " + what);
    }
    [[noreturn]] void Fail(const std::string& what) const { FailAt(Line(), what); }

    // The local name of a GraphML element; none for an element of another namespace.
    static std::optional<std::string_view> LocalName(std::string_view name) {
        // Splits at the last separator. A name without one has no namespace and is taken as
        // GraphML, and kGraphMlNamespace followed by "|node" gives "node". An element of any other
        // namespace gives none, and Start skips it.
        const size_t separator = name.rfind(kNamespaceSeparator);
        if (separator == std::string_view::npos) {
            return name;
        }
        if (name.substr(0, separator) != kGraphMlNamespace) {
            return std::nullopt;
        }
        return name.substr(separator + 1);
    }

    // Fail throws, so a returned pointer is never null.
    const char* Required(const XML_Char** attributes, const char* element, const char* name) const {
        const char* value = Attribute(attributes, name);
        if (value == nullptr) {
            Fail(std::string("<") + element + "> has no " + name);
        }
        return value;
    }

    // Checks run in order. Anything inside data or a skipped element is skipped unread, and
    // elements of a foreign namespace are skipped. Each GraphML element is then accepted only
    // under its expected parent; any other placement fails.
    void Start(std::string_view qualified, const XML_Char** attributes) {
        if (!stack_.empty() &&
            (stack_.back() == Element::Skipped || stack_.back() == Element::Data)) {
            stack_.push_back(Element::Skipped);  // content of a value, such as drawing details
            return;
        }
        const std::optional<std::string_view> local = LocalName(qualified);
        if (!local) {
            stack_.push_back(Element::Skipped);
            return;
        }
        const std::string name(*local);
        // Skipped stands for "no parent"; it is only consulted when the stack is non-empty,
        // because the root branch comes first.
        const Element parent = stack_.empty() ? Element::Skipped : stack_.back();
        if (stack_.empty()) {
            if (name != "graphml") {
                Fail("the root element is <" + name + ">, not <graphml>");
            }
            stack_.push_back(Element::GraphMl);
        } else if (name == "desc") {
            stack_.push_back(Element::Skipped);
        } else if (name == "key" && parent == Element::GraphMl) {
            StartKey(attributes);
        } else if (name == "default" && parent == Element::Key) {
            text_.clear();
            stack_.push_back(Element::Default);
        } else if (name == "graph" && parent == Element::GraphMl) {
            StartGraph(attributes);
        } else if (name == "graph" && (parent == Element::Node || parent == Element::Edge)) {
            Fail("nested graphs are not read");
        } else if (name == "node" && parent == Element::Graph) {
            StartNode(attributes);
        } else if (name == "edge" && parent == Element::Graph) {
            StartEdge(attributes);
        } else if (name == "data" && parent != Element::Key && parent != Element::Default) {
            StartData(attributes, parent);
        } else if (name == "hyperedge" || name == "port" || name == "endpoint" ||
                   name == "locator") {
            Fail("<" + name + "> is not read (hyperedges, ports and linked graphs are not)");
        } else {
            Fail("unexpected element <" + name + ">");
        }
    }

    // A key without attr.name gets an empty name, which Apply never matches, so its values and
    // default are checked against the key but have no effect.
    void StartKey(const XML_Char** attributes) {
        const std::string id = Required(attributes, "key", "id");
        const char* forWhat = Attribute(attributes, "for");
        const char* name = Attribute(attributes, "attr.name");
        const auto [at, added] =
            keys_.try_emplace(id, Key{forWhat ? forWhat : "all", name ? name : "", {}, 0});
        if (!added) {
            Fail("key \"" + id + "\" is declared twice");
        }
        // Pointers into keys_ stay valid as more keys are added, because unordered_map insertion
        // does not move existing elements.
        currentKey_ = &at->second;
        stack_.push_back(Element::Key);
    }

    // edgedefault is required; Directedness also accepts true and false for it.
    void StartGraph(const XML_Char** attributes) {
        if (graphSeen_) {
            Fail("a second <graph>; a file holds one graph here");
        }
        graphSeen_ = true;
        const char* edgeDefault = Attribute(attributes, "edgedefault");
        if (edgeDefault == nullptr) {
            Fail("<graph> has no edgedefault (directed or undirected)");
        }
        directedDefault_ = Directedness(edgeDefault, "edgedefault");
        stack_.push_back(Element::Graph);
    }

    // Fail never returns, so the function only ever returns a decided value.
    bool Directedness(std::string_view value, const char* attribute) const {
        if (value == "directed" || value == "true") {
            return true;
        }
        if (value == "undirected" || value == "false") {
            return false;
        }
        Fail(std::string(attribute) + " \"" + std::string(value) + "\" is not " +
             (std::string_view(attribute) == "edgedefault" ? "directed or undirected"
                                                           : "true or false"));
    }

    // The new node's index is the number of nodes before it. Nodes cannot nest, so End fills
    // nodes_ in this same order, and nodeIndex_, nodeLines_ and nodes_ stay aligned. Defaults are
    // applied before any data, and the data then overrides them.
    void StartNode(const XML_Char** attributes) {
        const std::string id = Required(attributes, "node", "id");
        // Checked before inserting, so every stored index is below kMaxNodes and fits int32_t.
        if (static_cast<int64_t>(nodeLines_.size()) >= kMaxNodes) {
            Fail("more than " + std::to_string(kMaxNodes) + " nodes");
        }
        if (!nodeIndex_.try_emplace(id, static_cast<int32_t>(nodeLines_.size())).second) {
            Fail("node id \"" + id + "\" is given twice");
        }
        node_ = PendingNode{};
        ApplyDefaults(Domain::Node);
        nodeLines_.push_back(Line());
        stack_.push_back(Element::Node);
    }

    // A directed attribute on the edge overrides the graph's edgedefault; endpoints are only
    // checked in Finish.
    void StartEdge(const XML_Char** attributes) {
        edge_ = PendingEdge{};
        edge_.source = Required(attributes, "edge", "source");
        edge_.target = Required(attributes, "edge", "target");
        const char* directed = Attribute(attributes, "directed");
        edge_.directed = directed ? Directedness(directed, "directed") : directedDefault_;
        edge_.line = Line();
        ApplyDefaults(Domain::Edge);
        stack_.push_back(Element::Edge);
    }

    // Only declared keys whose for covers the parent's domain are accepted. The key and the domain
    // are kept for End, which applies the collected text.
    void StartData(const XML_Char** attributes, Element parent) {
        const std::string id = Required(attributes, "data", "key");
        const auto key = keys_.find(id);
        if (key == keys_.end()) {
            Fail("data key \"" + id + "\" is not declared");
        }
        const Domain domain = DomainOf(parent);
        if (!key->second.AppliesTo(domain)) {
            Fail("key \"" + id + "\" is for " + key->second.forWhat + ", not for " +
                 DomainName(domain) + " data");
        }
        dataKey_ = &key->second;
        dataDomain_ = domain;
        text_.clear();
        stack_.push_back(Element::Data);
    }

    static Domain DomainOf(Element e) {
        switch (e) {
            case Element::Graph:
                return Domain::Graph;
            case Element::Node:
                return Domain::Node;
            case Element::Edge:
                return Domain::Edge;
            default:
                return Domain::GraphMl;
        }
    }

    // Runs only when a node or edge starts, so graph defaults are never applied. A default
    // declared after a node or edge has started does not reach that node or edge.
    void ApplyDefaults(Domain domain) {
        for (const auto& [id, key] : keys_) {
            if (key.defaultValue && key.AppliesTo(domain)) {
                Apply(domain, key.name, *key.defaultValue, key.defaultLine);
            }
        }
    }

    // Pops the entry pushed by the matching Start; data and defaults take the line of their end
    // tag for error messages. Pending node and edge values are moved out here, and the next
    // StartNode or StartEdge resets them.
    void End() {
        const Element ended = stack_.back();
        stack_.pop_back();
        switch (ended) {
            case Element::Default:
                currentKey_->defaultValue = text_;
                currentKey_->defaultLine = Line();
                break;
            case Element::Data:
                Apply(dataDomain_, dataKey_->name, text_, Line());
                break;
            case Element::Node:
                nodes_.push_back(std::move(node_));
                break;
            case Element::Edge:
                edges_.push_back(std::move(edge_));
                break;
            default:
                break;
        }
    }

    // Accepts only when the whole trimmed text is a finite number; from_chars rejects a leading
    // plus, and nan or inf parse but fail the finiteness test. " 2.5\n" gives 2.5, while "2.5px"
    // fails because parsing stops at p.
    double Number(std::string_view text, const std::string& name, int64_t line) const {
        const std::string_view t = Trimmed(text);
        double v = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) {
            FailAt(line, name + " \"" + std::string(t) + "\" is not a finite number");
        }
        return v;
    }

    // Parses into int64_t, so a value beyond int32_t but within int64_t gets the range message;
    // for example, an edge type of 300 fails the 0 ... 255 check.
    int32_t Integer(std::string_view text, const std::string& name, int64_t low, int64_t high,
                    int64_t line) const {
        const std::string_view t = Trimmed(text);
        int64_t v = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size()) {
            FailAt(line, name + " \"" + std::string(t) + "\" is not an integer");
        }
        if (v < low || v > high) {
            FailAt(line, name + " " + std::to_string(v) + " is outside " + std::to_string(low) +
                             " ... " + std::to_string(high));
        }
        return static_cast<int32_t>(v);
    }

    // Takes one value of a key this reader knows; values of other keys are ignored.
    void Apply(Domain domain, const std::string& key, const std::string& text, int64_t line) {
        constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
        constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
        if (domain == Domain::Node) {
            if (key == "x") {
                node_.x = Number(text, key, line);
            } else if (key == "y") {
                node_.y = Number(text, key, line);
            } else if (key == "name") {
                node_.name = text;
            } else if (key == "type") {
                node_.type = Integer(text, "node type", kInt32Min, kInt32Max, line);
            }
        } else if (domain == Domain::Edge) {
            if (key == "weight") {
                edge_.weight = Number(text, key, line);
                if (edge_.weight < 0) {
                    FailAt(line, "weight " + std::string(Trimmed(text)) + " is negative");
                }
            } else if (key == "type") {
                edge_.type = Integer(text, "edge type", 0, 255, line);
            }
        } else if (domain == Domain::Graph) {
            if (key == "name") {
                content_.name = text;
            } else if (key == "width") {
                width_ = Integer(text, key, 0, kInt32Max, line);
            } else if (key == "height") {
                height_ = Integer(text, key, 0, kInt32Max, line);
            }
        }
    }

    // nodeCount is set from the pending nodes; each Take step then appends to content_, which is
    // moved out at the end.
    GraphMlContent Finish() {
        if (!graphSeen_) {
            throw GraphFileError(fileName_ + ": no <graph> element");
        }
        TextGraph& g = content_.graph;
        g.nodeCount = static_cast<int32_t>(nodes_.size());
        TakeEdges();
        TakeNodeDetails();
        TakePositions();
        return std::move(content_);
    }

    // Edge ends are looked up by id only here, once every node is known.
    int32_t NodeOf(const std::string& id, const char* end, int64_t line) const {
        const auto found = nodeIndex_.find(id);
        if (found == nodeIndex_.end()) {
            FailAt(line, std::string("edge ") + end + " \"" + id + "\" is not a node of the graph");
        }
        return found->second;
    }

    // An edge without a type becomes one-way if directed and two-way otherwise. Directed edges
    // typed two-way go to PairOppositeArcs, and each one whose role comes back as Second is
    // dropped, so a two-way edge that GraphMlText wrote as two arcs returns as one edge.
    // Undirected edges are always kept, and kept edges stay in file order.
    void TakeEdges() {
        std::vector<GraphEdge> edges;
        std::vector<size_t> directedTwoWay;  // positions in edges
        edges.reserve(edges_.size());
        for (const PendingEdge& e : edges_) {
            const int32_t type = e.type.value_or(e.directed ? kOneWayEdge : kTwoWayEdge);
            if (e.directed && type == kTwoWayEdge) {
                directedTwoWay.push_back(edges.size());
            }
            edges.push_back({NodeOf(e.source, "source", e.line), NodeOf(e.target, "target", e.line),
                             e.weight, type});
        }
        // The way back of a two-way edge written as two directed edges is not an edge of its own.
        std::vector<GraphEdge> halves;
        for (size_t i : directedTwoWay) {
            halves.push_back(edges[i]);
        }
        // roles[k] belongs to halves[k], so directedTwoWay[k] maps it back to its position in
        // edges.
        const std::vector<ArcRole> roles = PairOppositeArcs(halves);
        std::vector<bool> wayBack(edges.size(), false);
        for (size_t k = 0; k < roles.size(); ++k) {
            wayBack[directedTwoWay[k]] = roles[k] == ArcRole::Second;
        }
        for (size_t i = 0; i < edges.size(); ++i) {
            if (!wayBack[i]) {
                content_.graph.edges.push_back(edges[i]);
            }
        }
    }

    // names and nodeTypes stay empty unless some node has a name or a non-zero type. When filled,
    // they hold one entry per node in node order, with empty names and zero types for the rest,
    // which GraphMlText relies on when indexing them.
    void TakeNodeDetails() {
        const bool named = std::any_of(nodes_.begin(), nodes_.end(),
                                       [](const PendingNode& n) { return !n.name.empty(); });
        const bool typed = std::any_of(nodes_.begin(), nodes_.end(),
                                       [](const PendingNode& n) { return n.type != 0; });
        for (const PendingNode& n : nodes_) {
            if (named) {
                content_.names.push_back(n.name);
            }
            if (typed) {
                content_.nodeTypes.push_back(n.type);
            }
        }
    }

    // Positions are map pixels when the graph gives the map size, else drawing coordinates to
    // scale into a map.
    void TakePositions() {
        // A node counts as placed only when it has both x and y; a single coordinate counts as
        // unplaced.
        const auto placed = [](const PendingNode& n) { return n.x && n.y; };
        const size_t count =
            static_cast<size_t>(std::count_if(nodes_.begin(), nodes_.end(), placed));
        if (count == 0) {
            return;
        }
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (!placed(nodes_[i])) {
                FailAt(nodeLines_[i], "the node has no x and y, while other nodes have them");
            }
        }
        // A map layout needs both width and height; with only one of them, positions are read as
        // drawing coordinates.
        if (width_ && height_) {
            MapLayout layout{*width_, *height_, {}};
            for (size_t i = 0; i < nodes_.size(); ++i) {
                layout.points.push_back({Pixel(*nodes_[i].x, "x", nodeLines_[i]),
                                         Pixel(*nodes_[i].y, "y", nodeLines_[i])});
            }
            content_.layout = std::move(layout);
            return;
        }
        for (const PendingNode& n : nodes_) {
            // y is negated: a node at x 3 and y 4 gets position (3, -4).
            content_.graph.positions.push_back({*n.x, -*n.y});
        }
    }

    // 12.0 gives 12, while 12.5 or a value beyond int32_t fails, with the value written into the
    // message by ExactNumber.
    int32_t Pixel(double v, const char* name, int64_t line) const {
        if (v != std::trunc(v) || v < std::numeric_limits<int32_t>::min() ||
            v > std::numeric_limits<int32_t>::max()) {
            FailAt(line, std::string(name) + " " + ExactNumber(v) +
                             " is not a whole number of map pixels");
        }
        return static_cast<int32_t>(v);
    }

    const std::string& fileName_;
    XML_Parser parser_ = nullptr;
    // Message of the first fault in a handler; once set, the parser has been stopped.
    std::optional<std::string> fault_;
    // One entry per open element, Skipped ones included, so End can pop without checking.
    std::vector<Element> stack_;
    std::string text_;  // of the open data or default element
    std::unordered_map<std::string, Key> keys_;
    // Key whose <default> is being read; StartKey sets it, and it is left in place after the key
    // ends.
    Key* currentKey_ = nullptr;
    const Key* dataKey_ = nullptr;
    Domain dataDomain_ = Domain::GraphMl;
    bool graphSeen_ = false;
    bool directedDefault_ = false;
    std::unordered_map<std::string, int32_t> nodeIndex_;
    // Start line of each node, by index, for errors reported in Finish.
    std::vector<int64_t> nodeLines_;
    PendingNode node_;
    std::vector<PendingNode> nodes_;
    PendingEdge edge_;
    std::vector<PendingEdge> edges_;
    // Set only by graph data; both width and height must be present for positions to be read as
    // map pixels.
    std::optional<int32_t> width_;
    std::optional<int32_t> height_;
    GraphMlContent content_;
};

// Decodes one UTF-8 sequence at text[i] (valid UTF-8 assumed) and returns its length.
size_t SequenceLength(unsigned char lead) {
    // Takes the length from the lead byte alone: below 0x80 one byte, below 0xE0 two, below 0xF0
    // three, otherwise four; callers clamp it to the bytes left.
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// A single byte is rejected if it is a control character other than tab, line feed or carriage
// return; a longer sequence is rejected only if it equals one of the two listed three-byte
// sequences.
bool XmlCannotHold(std::string_view sequence) {
    const auto byte = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) {
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
    }
    return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF";
}

// Element content: markup characters escaped, carriage returns kept as references (a parser
// turns a literal one into a line feed), characters XML cannot hold replaced by U+FFFD.
std::string Escaped(std::string_view text) {
    // Quotes are left as they are, which suits element content but not attribute values. For
    // example, "a<b&c" becomes "a&lt;b&amp;c".
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // Clamped so that a sequence cut short at the end of the text is taken as the bytes that
        // remain.
        const size_t length =
            std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::string_view sequence = text.substr(i, length);
        i += length;
        if (XmlCannotHold(sequence)) {
            out += "\xEF\xBF\xBD";
        } else if (sequence == "&") {
            out += "&amp;";
        } else if (sequence == "<") {
            out += "&lt;";
        } else if (sequence == ">") {
            out += "&gt;";
        } else if (sequence == "\r") {
            out += "&#13;";
        } else {
            out += sequence;
        }
    }
    return out;
}

// GraphML's keys, declared in this order with ids d0, d1, ...
struct KeyDeclaration {
    const char* forWhat;
    const char* name;
    const char* type;
};
// A key's position in this array is its id number, so KeyId must list the same keys in the same
// order.
constexpr KeyDeclaration kKeys[] = {
    {"graph", "name", "string"}, {"graph", "width", "int"},    {"graph", "height", "int"},
    {"node", "x", "int"},        {"node", "y", "int"},         {"node", "name", "string"},
    {"node", "type", "int"},     {"edge", "weight", "double"}, {"edge", "type", "int"},
};
enum KeyId { kGraphName, kWidth, kHeight, kX, kY, kNodeName, kNodeType, kWeight, kEdgeType };

// The KeyId's value forms the id: kWeight is 7, giving key="d7". The value is inserted as given,
// so text must be escaped first.
std::string Data(KeyId key, std::string_view value) {
    return "<data key=\"d" + std::to_string(key) + "\">" + std::string(value) + "</data>";
}

}  // namespace

// Uses a fresh reader for each call, since GraphMlReader keeps per-document state.
GraphMlContent ReadGraphMl(std::istream& in, const std::string& fileName) {
    return GraphMlReader(fileName).Read(in);
}

// Walks the text the same way as Escaped, so it reports the same characters that Escaped would
// replace.
bool HasCharactersXmlCannotHold(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const size_t length =
            std::min(SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        if (XmlCannotHold(std::string_view(utf8).substr(i, length))) {
            return true;
        }
        i += length;
    }
    return false;
}

// The graph is written as undirected only when every edge is two-way, which includes a graph with
// no edges.
std::string GraphMlText(const GraphMlContent& content) {
    const TextGraph& g = content.graph;
    const bool undirected = std::all_of(g.edges.begin(), g.edges.end(),
                                        [](const GraphEdge& e) { return e.type == kTwoWayEdge; });
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns "
        "http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd\">\n";
    for (size_t k = 0; k < std::size(kKeys); ++k) {
        out += "  <key id=\"d" + std::to_string(k) + "\" for=\"" + kKeys[k].forWhat +
               "\" attr.name=\"" + kKeys[k].name + "\" attr.type=\"" + kKeys[k].type + "\"/>\n";
    }
    out += std::string("  <graph id=\"G\" edgedefault=\"") +
           (undirected ? "undirected" : "directed") + "\">\n";
    if (!content.name.empty()) {
        out += "    " + Data(kGraphName, Escaped(content.name)) + "\n";
    }
    // x and y are written only from a map layout, as whole pixels alongside width and height, so
    // the reader takes them back as a layout.
    const MapLayout* layout = content.layout ? &*content.layout : nullptr;
    if (layout) {
        out += "    " + Data(kWidth, std::to_string(layout->width)) + "\n    " +
               Data(kHeight, std::to_string(layout->height)) + "\n";
    }
    for (int32_t i = 0; i < g.nodeCount; ++i) {
        const auto n = static_cast<size_t>(i);
        std::string values;
        if (layout) {
            values += Data(kX, std::to_string(layout->points[n].x)) +
                      Data(kY, std::to_string(layout->points[n].y));
        }
        // Empty names and zero types are left out, and the reader turns their absence back into
        // the same values.
        if (!content.names.empty() && !content.names[n].empty()) {
            values += Data(kNodeName, Escaped(content.names[n]));
        }
        if (!content.nodeTypes.empty() && content.nodeTypes[n] != 0) {
            values += Data(kNodeType, std::to_string(content.nodeTypes[n]));
        }
        out += "    <node id=\"n" + std::to_string(i) +
               (values.empty() ? "\"/>\n" : "\">" + values + "</node>\n");
    }
    // Weight and type are always written, so the reader's defaults never apply to these files.
    const auto edge = [&](int32_t from, int32_t to, const GraphEdge& e) {
        out += "    <edge source=\"n" + std::to_string(from) + "\" target=\"n" +
               std::to_string(to) + "\">" + Data(kWeight, ExactNumber(e.weight)) +
               Data(kEdgeType, std::to_string(e.type)) + "</edge>\n";
    };
    for (const GraphEdge& e : g.edges) {
        edge(e.index1, e.index2, e);
        // In a directed file, a two-way edge is written as two opposite arcs with the same type;
        // TakeEdges pairs them back into one edge when reading.
        if (!undirected && e.type == kTwoWayEdge) {
            edge(e.index2, e.index1, e);
        }
    }
    out += "  </graph>\n</graphml>\n";
    return out;
}

}  // namespace trovik::graphio
