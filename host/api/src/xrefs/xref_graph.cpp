// The xref graph: plain nodes and edges, and the graph of a drawing built from its reference blocks
// and the parents the host keeps of nested references (xref_nesting.h).
#include "host_state.h"
#include "xref_graph.h"
#include "xrefs/xref_nesting.h"

#include <algorithm>
#include <functional>

using namespace cadhost::detail;

// Keeps a directed graph whose nodes record their edges at both ends, and builds one for a
// drawing's references. The graph owns its nodes and deletes them on reset. In a graph built here
// node 0 stands for the drawing and the references follow, which is why several loops start at 1.
// Building adds all nodes first and the edges after; the cycle search and the marking of
// unresolved trees then work through flag bits on the nodes, clearing the bits they use before
// they start.
AcDbGraphNode* AcDbGraphNode::in(int index) const {
    return index >= 0 && index < numIn() ? in_[index] : nullptr;
}

AcDbGraphNode* AcDbGraphNode::out(int index) const {
    return index >= 0 && index < numOut() ? out_[index] : nullptr;
}

// Writes the edge into both lists, out_ here and in_ at the target. A repeated edge is refused, so
// each edge has exactly one entry on either side, which removeRefTo counts on when it erases one
// from each.
Acad::ErrorStatus AcDbGraphNode::addRefTo(AcDbGraphNode* node) {
    if (!node)
        return Acad::eInvalidInput;
    if (std::find(out_.begin(), out_.end(), node) != out_.end())
        return Acad::eDuplicateKey;
    out_.push_back(node);
    node->in_.push_back(this);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGraphNode::removeRefTo(AcDbGraphNode* node) {
    const auto it = std::find(out_.begin(), out_.end(), node);
    if (!node || it == out_.end())
        return Acad::eKeyNotFound;
    out_.erase(it);
    // The result of find is erased unchecked: this relies on addRefTo having written both sides
    // together.
    node->in_.erase(std::find(node->in_.begin(), node->in_.end(), this));
    return Acad::eOk;
}

AcDbGraph::~AcDbGraph() {
    reset();
}

// A node belongs to one graph at most, since two owners would both delete it. After eOk the graph
// deletes the node; after an error it remains the caller's.
Acad::ErrorStatus AcDbGraph::addNode(AcDbGraphNode* node) {
    if (!node)
        return Acad::eInvalidInput;
    if (node->owner_)
        return Acad::eAlreadyInDb;
    node->owner_ = this;
    nodes_.push_back(node);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbGraph::addEdge(AcDbGraphNode* from, AcDbGraphNode* to) {
    // Both ends must be in this graph, so that they are deleted together and no edge is left
    // pointing at a node of another graph.
    if (!from || !to || from->owner_ != this || to->owner_ != this)
        return Acad::eInvalidInput;
    return from->addRefTo(to);
}

AcDbGraphNode* AcDbGraph::node(int index) const {
    return index >= 0 && index < numNodes() ? nodes_[index] : nullptr;
}

// Deletes the nodes, so pointers obtained from the graph earlier are invalid afterwards.
void AcDbGraph::reset() {
    for (AcDbGraphNode* node : nodes_)
        delete node;
    nodes_.clear();
}

void AcDbGraph::clearAll(unsigned char flags) {
    for (AcDbGraphNode* node : nodes_)
        node->clear(flags);
}

// Depth-first search from start, or from the root when none is given; loops that cannot be reached
// from there are not found. The kInList marks stay on the nodes for the caller to read.
bool AcDbGraph::findCycles(AcDbGraphNode* start) {
    clearAll(AcDbGraphNode::kVisited | AcDbGraphNode::kInList | AcDbGraphNode::kSelected);
    AcDbGraphNode* from = start ? start : rootNode();
    if (!from)
        return false;
    bool found = false;
    std::vector<AcDbGraphNode*> path; // kSelected: on the path now
    std::function<void(AcDbGraphNode*)> walk = [&](AcDbGraphNode* node) {
        node->markAs(AcDbGraphNode::kVisited | AcDbGraphNode::kSelected);
        path.push_back(node);
        for (int i = 0; i < node->numOut(); ++i) {
            AcDbGraphNode* next = node->out(i);
            if (next->isMarkedAs(AcDbGraphNode::kSelected)) {
                found = true;
                // The loop is the part of the path from next onwards. With drawing > A > B > A the
                // path is drawing, A, B when A turns up again, so A and B are marked and the
                // drawing is not.
                for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it)
                    (*it)->markAs(AcDbGraphNode::kInList);
            } else if (!next->isMarkedAs(AcDbGraphNode::kVisited)) {
                walk(next);
            }
        }
        path.pop_back();
        // Off the path but still visited: a node reached again by a second branch is then neither
        // taken for a loop nor walked twice.
        node->clear(AcDbGraphNode::kSelected);
    };
    walk(from);
    return found;
}

AcDbXrefGraphNode* AcDbXrefGraph::xrefNode(const ACHAR* name) const {
    for (int i = 0; name && i < numNodes(); ++i)
        if (sameName(xrefNode(i)->name(), name))
            return xrefNode(i);
    return nullptr;
}

AcDbXrefGraphNode* AcDbXrefGraph::xrefNode(AcDbObjectId blockId) const {
    // Starts at 1 because the drawing's node carries a null id. A null id finds nothing, which the
    // graph builder uses to tell references without a parent.
    for (int i = 1; !blockId.isNull() && i < numNodes(); ++i)
        if (xrefNode(i)->btrId() == blockId)
            return xrefNode(i);
    return nullptr;
}

AcDbXrefGraphNode* AcDbXrefGraph::xrefNode(const AcDbDatabase* database) const {
    for (int i = 0; database && i < numNodes(); ++i)
        if (xrefNode(i)->database() == database)
            return xrefNode(i);
    return nullptr;
}

// Marks every reference that is not resolved together with all that hangs below it, never what is
// above. If A is loaded, B under it is not found and C is under B, then B and C are marked and A
// is not.
bool AcDbXrefGraph::markUnresolvedTrees() {
    clearAll(AcDbGraphNode::kUnresTree);
    bool any = false;
    std::function<void(AcDbGraphNode*)> mark = [&](AcDbGraphNode* node) {
        // Stopping at a marked node ends the recursion on loops and avoids walking shared branches
        // again.
        if (node->isMarkedAs(AcDbGraphNode::kUnresTree))
            return;
        node->markAs(AcDbGraphNode::kUnresTree);
        for (int i = 0; i < node->numOut(); ++i)
            mark(node->out(i));
    };
    for (int i = 1; i < numNodes(); ++i)
        if (xrefNode(i)->xrefStatus() != AcDb::kXrfResolved) {
            any = true;
            mark(xrefNode(i));
        }
    return any;
}

Acad::ErrorStatus acdbGetHostDwgXrefGraph(AcDbDatabase* hostDb, AcDbXrefGraph& graph, bool) {
    // Comes before the checks, so a failed call leaves an empty graph and not the previous
    // drawing's.
    graph.reset();
    if (!hostDb)
        return Acad::eNoDatabase;
    AcDbBlockTable* table = nullptr;
    if (Acad::ErrorStatus status = hostDb->getSymbolTable(table, AcDb::kForRead); status != Acad::eOk)
        return status;
    const AcDbObjectIdArray blocks = table->recordIds();
    table->close();
    // Must be the first node added: index 0 is what the lookups and loops take for the drawing.
    graph.addNode(new AcDbXrefGraphNode(widen(databaseName(hostDb)).c_str(), {}, hostDb, AcDb::kXrfResolved));
    for (const AcDbObjectId& id : blocks)
        if (auto* record = cadhost::db::resident<AcDbBlockTableRecord>(id);
            record && !id.isErased() && record->isFromExternalReference())
            graph.addNode(
                new AcDbXrefGraphNode(record->getName(), id, record->xrefDatabase(), record->xrefStatus()));
    // Each reference hangs under the reference it came with, else under the drawing.
    for (int i = 1; i < graph.numNodes(); ++i) {
        AcDbXrefGraphNode* node = graph.xrefNode(i);
        // Needs all nodes in place, as a parent may come later in the block table than its child.
        // When the parent is null or has no node, the reference goes under the drawing and is not
        // flagged as nested.
        AcDbXrefGraphNode* parent = graph.xrefNode(xrefParentOf(node->btrId()));
        node->setIsNested(parent != nullptr);
        graph.addEdge(parent ? parent : graph.hostDwg(), node);
    }
    return Acad::eOk;
}

Acad::ErrorStatus acedGetCurDwgXrefGraph(AcDbXrefGraph& graph, bool includeGhosts) {
    AcApDocument* document = acDocManager ? acDocManager->curDocument() : nullptr;
    // Without a current document the database is null, and the call answers eNoDatabase with an
    // empty graph.
    return acdbGetHostDwgXrefGraph(document ? document->database() : nullptr, graph, includeGhosts);
}
