// The parents of nested references (see xref_nesting.h), kept in memory as long as their drawing is
// open: a drawing read again finds them again as its references load.
#include "xrefs/xref_nesting.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

// Remembers, for each nested reference block, the drawing it is in, its parent reference and its
// source block name. One map for the whole process, keyed by the block's stub, holds the entries
// of all drawings; the lookups filter it by parent and leave out erased blocks. Entries are not
// removed on erasure, so a drawing's entries have to be forgotten when it closes, before their
// stubs become invalid.
struct XrefNesting {
    AcDbDatabase* host = nullptr;
    AcDbObjectId parent;
    std::wstring sourceName;
};

std::map<AcDbStub*, XrefNesting>& xrefNestings() {
    // Allocated once and never destroyed, so calls made while the process shuts down still find a
    // valid map.
    static auto& nestings = *new std::map<AcDbStub*, XrefNesting>;
    return nestings;
}

} // namespace

namespace cadhost::detail {

void noteNestedReference(AcDbDatabase* host, AcDbObjectId block, AcDbObjectId parent,
                         const std::wstring& sourceName) {
    // Noting a block again replaces its earlier entry.
    xrefNestings()[block.stub()] = XrefNesting{host, parent, sourceName};
}

void forgetNestedReference(AcDbObjectId block) {
    xrefNestings().erase(block.stub());
}

void forgetNestedReferences(const AcDbDatabase* host) {
    std::erase_if(xrefNestings(), [&](const auto& entry) { return entry.second.host == host; });
}

// Also null when the block or its parent is erased. The entry itself stays, so the parent is found
// again if the erasure is undone.
AcDbObjectId xrefParentOf(AcDbObjectId block) {
    const auto it = xrefNestings().find(block.stub());
    if (it == xrefNestings().end() || block.isErased() || it->second.parent.isErased())
        return {};
    return it->second.parent;
}

std::wstring xrefSourceName(AcDbObjectId block) {
    const auto it = xrefNestings().find(block.stub());
    return it == xrefNestings().end() ? std::wstring() : it->second.sourceName;
}

std::vector<AcDbObjectId> xrefChildrenOf(AcDbObjectId block) {
    std::vector<AcDbObjectId> children;
    if (block.isNull())
        return children;
    for (const auto& [stub, nesting] : xrefNestings()) {
        const AcDbObjectId child = AcDbObjectId::fromStub(stub);
        if (nesting.parent == block && !child.isErased())
            children.push_back(child);
    }
    // The map is ordered by stub address, which can differ from run to run; sorting by handle
    // gives a stable order.
    std::sort(children.begin(), children.end(), [](const AcDbObjectId& a, const AcDbObjectId& b) {
        return a.handle().value() < b.handle().value();
    });
    return children;
}

std::vector<AcDbObjectId> xrefDescendantsOf(AcDbObjectId block) {
    std::vector<AcDbObjectId> found;
    // Starting with the block itself keeps it out of the result and ends the walk if the parents
    // form a loop.
    std::set<AcDbStub*> seen{block.stub()};
    std::function<void(AcDbObjectId)> walk = [&](AcDbObjectId parent) {
        for (const AcDbObjectId& child : xrefChildrenOf(parent))
            if (seen.insert(child.stub()).second) {
                walk(child);
                // Added after its own descendants: with B under A and C under B, the result for A
                // is C, B.
                found.push_back(child);
            }
    };
    walk(block);
    return found;
}

std::wstring xrefSymbolPrefix(const std::wstring& blockName) {
    // The last bar counts: "A|B|C" gives "C", and a name without a bar comes back whole.
    const size_t bar = blockName.rfind(L'|');
    return bar == std::wstring::npos ? blockName : blockName.substr(bar + 1);
}

} // namespace cadhost::detail
