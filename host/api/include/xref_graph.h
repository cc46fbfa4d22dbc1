// The graph of a drawing's external references: the drawing is the root node, each reference a node
// with an edge from the drawing or reference that refers to it. A reference of a reference is nested
// (its block "PARENT|NAME" in the drawing, loaded from the file the parent's drawing names); an
// overlay of a referenced drawing is not loaded there and has no node.
#pragma once

#include "db_all.h"

#include <vector>

class AcDbGraph;

class AcDbGraphNode {
public:
    // Marks a walk of the graph may set on its nodes.
    enum Flags : unsigned char {
        kNone = 0x00,
        kVisited = 0x01,
        kOutsideRefed = 0x02,
        kSelected = 0x04,
        kInList = 0x08,
        kListAll = 0x0E,
        kFirstLevel = 0x10,
        kUnresTree = 0x20,
        kAll = 0x2F
    };

    explicit AcDbGraphNode(void* data = nullptr) : data_(data) {}
    virtual ~AcDbGraphNode() = default;
    AcDbGraphNode(const AcDbGraphNode&) = delete;
    AcDbGraphNode& operator=(const AcDbGraphNode&) = delete;

    void* data() const { return data_; }
    void setData(void* data) { data_ = data; }
    int numOut() const { return static_cast<int>(out_.size()); }
    int numIn() const { return static_cast<int>(in_.size()); }
    // Null out of range.
    AcDbGraphNode* in(int index) const;
    AcDbGraphNode* out(int index) const;
    // eInvalidInput for null, eDuplicateKey for an edge there already.
    Acad::ErrorStatus addRefTo(AcDbGraphNode* node);
    Acad::ErrorStatus removeRefTo(AcDbGraphNode* node);
    AcDbGraph* owner() const { return owner_; }
    bool isMarkedAs(unsigned char flags) const { return (flags_ & flags) != 0; }
    void markAs(unsigned char flags) { flags_ |= flags; }
    void clear(unsigned char flags) { flags_ &= static_cast<unsigned char>(~flags); }

private:
    friend class AcDbGraph;
    void* data_ = nullptr;
    AcDbGraph* owner_ = nullptr;
    unsigned char flags_ = kNone;
    std::vector<AcDbGraphNode*> in_;
    std::vector<AcDbGraphNode*> out_;
};

// Owns its nodes; the first node added is the root.
class AcDbGraph {
public:
    AcDbGraph() = default;
    virtual ~AcDbGraph();
    AcDbGraph(const AcDbGraph&) = delete;
    AcDbGraph& operator=(const AcDbGraph&) = delete;

    // Takes the node (eInvalidInput for null, eAlreadyInDb for a node of a graph).
    Acad::ErrorStatus addNode(AcDbGraphNode* node);
    Acad::ErrorStatus addEdge(AcDbGraphNode* from, AcDbGraphNode* to);
    AcDbGraphNode* node(int index) const;
    AcDbGraphNode* rootNode() const { return nodes_.empty() ? nullptr : nodes_.front(); }
    int numNodes() const { return static_cast<int>(nodes_.size()); }
    bool isEmpty() const { return nodes_.empty(); }
    // Deletes every node.
    void reset();
    // Whether a path from `start` (the root when null) comes back to a node on it; the nodes of such
    // cycles are marked kInList.
    bool findCycles(AcDbGraphNode* start = nullptr);
    void clearAll(unsigned char flags);

private:
    std::vector<AcDbGraphNode*> nodes_;
};

class AcDbXrefGraphNode : public AcDbGraphNode {
public:
    AcDbXrefGraphNode(const ACHAR* name, const AcDbObjectId& blockId, AcDbDatabase* database,
                      AcDb::XrefStatus status)
        : name_(name ? name : L""), block_(blockId), database_(database), status_(status) {}

    // The block's name ("PARENT|NAME" for a nested reference); the root's is its file's.
    const ACHAR* name() const { return name_.c_str(); }
    // The reference's block in the host drawing (null for the root).
    AcDbObjectId btrId() const { return block_; }
    // The drawing loaded for the reference (the host drawing for the root; null when not loaded).
    AcDbDatabase* database() const { return database_; }
    AcDb::XrefStatus xrefStatus() const { return status_; }
    // A reference the host drawing does not refer to itself: only through another reference.
    bool isNested() const { return nested_; }
    void setIsNested(bool nested) { nested_ = nested; }

private:
    std::wstring name_;
    AcDbObjectId block_;
    AcDbDatabase* database_ = nullptr;
    AcDb::XrefStatus status_ = AcDb::kXrfNotAnXref;
    bool nested_ = false;
};

class AcDbXrefGraph : public AcDbGraph {
public:
    AcDbXrefGraph() = default;
    // The node of a block's name (case-insensitive), block, loaded drawing or place; null when none.
    AcDbXrefGraphNode* xrefNode(const ACHAR* name) const;
    AcDbXrefGraphNode* xrefNode(AcDbObjectId blockId) const;
    AcDbXrefGraphNode* xrefNode(const AcDbDatabase* database) const;
    AcDbXrefGraphNode* xrefNode(int index) const { return static_cast<AcDbXrefGraphNode*>(node(index)); }
    AcDbXrefGraphNode* hostDwg() const { return xrefNode(0); }
    // Marks kUnresTree every node not resolved and every node under one; true when any is.
    bool markUnresolvedTrees();
};

// The graph of the current document's drawing, or of `hostDb`: eNoDatabase without one. The host
// keeps no nodes of references it no longer has (`includeGhosts` adds none).
Acad::ErrorStatus acedGetCurDwgXrefGraph(AcDbXrefGraph& graph, bool includeGhosts = false);
Acad::ErrorStatus acdbGetHostDwgXrefGraph(AcDbDatabase* hostDb, AcDbXrefGraph& graph,
                                          bool includeGhosts = false);
