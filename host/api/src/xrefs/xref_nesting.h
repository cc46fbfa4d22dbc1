// Which reference a nested reference came with. Loading a reference loads the references of its
// drawing (not its overlays) into blocks of the host drawing, "PARENT|NAME"; the host remembers the
// parent of each so that reloading, unloading, detaching and binding the parent take its nested
// references along, and the xref graph shows the tree.
#pragma once

#include "db_all.h"

#include <string>
#include <vector>

namespace cadhost::detail {

// Notes that `block` came with the reference `parent` of `host`, from the block `sourceName` of the
// parent's drawing.
void noteNestedReference(AcDbDatabase* host, AcDbObjectId block, AcDbObjectId parent,
                         const std::wstring& sourceName);
void forgetNestedReference(AcDbObjectId block);
// Forgets every nesting of a drawing that closes.
void forgetNestedReferences(const AcDbDatabase* host);
// The reference a nested reference came with; null for one of the drawing's own.
AcDbObjectId xrefParentOf(AcDbObjectId block);
// The name of the block of the parent's drawing a nested reference stands for (empty when none).
std::wstring xrefSourceName(AcDbObjectId block);
// The nested references that came with `block`, in the order of their handles.
std::vector<AcDbObjectId> xrefChildrenOf(AcDbObjectId block);
// Every reference under `block`, the deepest first (each after the references nested in it).
std::vector<AcDbObjectId> xrefDescendantsOf(AcDbObjectId block);
// The name a reference's records take before their bar: the block's name after its parent's bar.
std::wstring xrefSymbolPrefix(const std::wstring& blockName);

} // namespace cadhost::detail
