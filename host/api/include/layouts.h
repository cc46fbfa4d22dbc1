// Layouts: the model and the paper-space layouts of a drawing, the current one (CTAB), creating,
// renaming and deleting layouts, and the reactors told about it. The layout manager works on a
// database (the working database when none is given).
#pragma once

#include "db_all.h"

#include <string>

class AcDbLayoutManagerReactor : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbLayoutManagerReactor)
    ~AcDbLayoutManagerReactor() override;
    virtual void layoutCreated(const ACHAR* layoutName, const AcDbObjectId& layoutId);
    virtual void layoutToBeRemoved(const ACHAR* layoutName, const AcDbObjectId& layoutId);
    virtual void layoutRemoved(const ACHAR* layoutName, const AcDbObjectId& layoutId);
    virtual void layoutToBeRenamed(const ACHAR* oldName, const ACHAR* newName, const AcDbObjectId& layoutId);
    virtual void layoutRenamed(const ACHAR* oldName, const ACHAR* newName, const AcDbObjectId& layoutId);
    virtual void layoutSwitched(const ACHAR* newLayoutName, const AcDbObjectId& newLayoutId);
    virtual void refreshLayoutTabs();
};

class AcDbLayoutManager : public AcRxObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbLayoutManager)

    // "Model" (the model layout, TILEMODE 1) or a paper-space layout (TILEMODE 0). eKeyNotFound for a
    // name no layout has. Reactors hear layoutSwitched.
    Acad::ErrorStatus setCurrentLayout(const ACHAR* layoutName, AcDbDatabase* database = nullptr);
    Acad::ErrorStatus setCurrentLayoutId(AcDbObjectId layoutId);
    // The name of the current layout ("Model" only when allowed).
    Acad::ErrorStatus getActiveLayoutName(std::wstring& name, bool allowModel,
                                          AcDbDatabase* database = nullptr);
    // The block table record of the current layout (model space or the current paper space).
    AcDbObjectId getActiveLayoutBTRId(AcDbDatabase* database = nullptr);
    AcDbObjectId findLayoutNamed(const ACHAR* layoutName, AcDbDatabase* database = nullptr);
    bool layoutExists(const ACHAR* layoutName, AcDbDatabase* database = nullptr);
    int countLayouts(AcDbDatabase* database = nullptr); // the model layout included

    // A new paper-space layout with a block of its own, after the others. eInvalidInput for a name
    // that is not a valid symbol name, eDuplicateKey for one a layout has.
    Acad::ErrorStatus createLayout(const ACHAR* layoutName, AcDbObjectId& layoutId,
                                   AcDbObjectId& blockTableRecordId, AcDbDatabase* database = nullptr);
    // Deletes a paper-space layout with its block and entities (the current one makes the next layout
    // current first). eNotApplicable for "Model", eDelLastLayout for the last paper-space layout.
    Acad::ErrorStatus deleteLayout(const ACHAR* layoutName, AcDbDatabase* database = nullptr);
    Acad::ErrorStatus renameLayout(const ACHAR* oldName, const ACHAR* newName,
                                   AcDbDatabase* database = nullptr);
    // The layout tabs show the layouts again; reactors hear refreshLayoutTabs.
    void updateLayoutTabs();

    // The viewports of the current paper-space layout that are on and whose area (their clipping
    // entity's extents when clipped) contains the paper-space point, in the layout's order.
    Acad::ErrorStatus getViewportsContainingPoint(const AcGePoint3d& point, AcDbObjectIdArray& viewports,
                                                  AcDbDatabase* database = nullptr);

    void addReactor(AcDbLayoutManagerReactor* reactor);
    void removeReactor(AcDbLayoutManagerReactor* reactor);
};

AcDbLayoutManager* acdbLayoutManager();
