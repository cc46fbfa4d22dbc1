// Dictionaries (named entries owning their objects), Xrecords (a result-buffer chain), the draw
// order table of a block, and layouts.
#pragma once

#include "db_object.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class AcDbDictionaryIterator;

class AcDbDictionary : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbDictionary)
    AcDbDictionary();
    ~AcDbDictionary() override;

    // Keys compare without regard to case; entries keep their insertion order.
    bool has(const ACHAR* key) const;
    bool has(AcDbObjectId id) const;
    uint32_t numEntries() const { return static_cast<uint32_t>(entries_.size()); }
    Acad::ErrorStatus getAt(const ACHAR* key, AcDbObjectId& id) const;
    template <class T> Acad::ErrorStatus getAt(const ACHAR* key, T*& object, AcDb::OpenMode mode) const {
        AcDbObjectId id;
        object = nullptr;
        Acad::ErrorStatus status = getAt(key, id);
        return status == Acad::eOk ? acdbOpenObject(object, id, mode) : status;
    }
    Acad::ErrorStatus nameAt(AcDbObjectId id, std::wstring& key) const;
    // Needs write access. A new object becomes resident, owned by the dictionary (open for write:
    // close it); an entry of the same key is replaced and its old object erased.
    Acad::ErrorStatus setAt(const ACHAR* key, AcDbObject* object, AcDbObjectId& id);
    // Removes the entry; the object stays (its owner cleared) and its id comes back.
    Acad::ErrorStatus remove(const ACHAR* key);
    Acad::ErrorStatus remove(const ACHAR* key, AcDbObjectId& id);
    Acad::ErrorStatus remove(AcDbObjectId id);
    Acad::ErrorStatus setName(const ACHAR* oldKey, const ACHAR* newKey);
    // Entries in order (erased objects left out).
    std::vector<std::pair<std::wstring, AcDbObjectId>> entries() const;
    // An iterator over the entries as they are now (delete it after use).
    AcDbDictionaryIterator* newIterator() const;

    CADHOST_FILED_FROM_LIST(AcDbDictionary)

private:
    std::vector<std::pair<std::wstring, AcDbObjectId>> entries_;
};

class AcDbDictionaryIterator {
public:
    explicit AcDbDictionaryIterator(std::vector<std::pair<std::wstring, AcDbObjectId>> entries)
        : entries_(std::move(entries)) {}
    bool done() const { return index_ >= entries_.size(); }
    bool next() { return ++index_ < entries_.size(); }
    const ACHAR* name() const { return done() ? nullptr : entries_[index_].first.c_str(); }
    AcDbObjectId objectId() const { return done() ? AcDbObjectId() : entries_[index_].second; }
    template <class T> Acad::ErrorStatus getObject(T*& object, AcDb::OpenMode mode) const {
        object = nullptr;
        return done() ? Acad::eOutOfRange : acdbOpenObject(object, objectId(), mode);
    }

private:
    std::vector<std::pair<std::wstring, AcDbObjectId>> entries_;
    size_t index_ = 0;
};

class AcDbXrecord : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbXrecord)
    AcDbXrecord();
    ~AcDbXrecord() override;
    // A copy of the data (free with acutRelRb); null when empty.
    Acad::ErrorStatus rbChain(resbuf** chain, AcDbDatabase* database = nullptr) const;
    // Replaces the data; group codes must be valid DXF codes (eInvalidInput otherwise, data unchanged).
    Acad::ErrorStatus setFromRbChain(const resbuf& chain, AcDbDatabase* database = nullptr);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    struct Data;

private:
    Data* data_;
};

// The draw order of a block's entities: entities not listed draw in their block order.
class AcDbSortentsTable : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbSortentsTable)
    AcDbObjectId blockId() const { return block_; }
    Acad::ErrorStatus setBlockId(AcDbObjectId block);
    Acad::ErrorStatus moveToTop(const AcDbObjectIdArray& ids);
    Acad::ErrorStatus moveToBottom(const AcDbObjectIdArray& ids);
    // The block's entities in draw order.
    Acad::ErrorStatus getFullDrawOrder(AcDbObjectIdArray& ids) const;
    // `ids` sorted into draw order.
    Acad::ErrorStatus getRelativeDrawOrder(AcDbObjectIdArray& ids) const;

    CADHOST_FILED_FROM_LIST(AcDbSortentsTable)

private:
    AcDbObjectIdArray order_; // the whole draw order once it was changed
    AcDbObjectId block_;
};

// A page setup: the plot device and paper, the area and scale plotted, and how (DXF "AcDbPlotSettings").
class AcDbPlotSettings : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbPlotSettings)
    enum PlotPaperUnits { kInches = 0, kMillimeters = 1, kPixels = 2 };
    enum PlotRotation { k0degrees = 0, k90degrees = 1, k180degrees = 2, k270degrees = 3 };
    enum PlotType { kDisplay = 0, kExtents, kLimits, kView, kWindow, kLayout };
    // The flags (DXF 70): 1 viewport borders, 2 show plot styles, 4 centred, 8 hidden, 16 standard
    // scale, 32 plot styles, 64 scale lineweights, 128 print lineweights, 512 viewports first, ...
    enum PlotFlags {
        kPlotViewportBorders = 1,
        kShowPlotStyles = 2,
        kPlotCentered = 4,
        kPlotHidden = 8,
        kUseStandardScale = 16,
        kPlotPlotStyles = 32,
        kScaleLineweights = 64,
        kPrintLineweights = 128,
        kDrawViewportsFirst = 512,
    };
    Acad::ErrorStatus getPlotSettingsName(std::wstring& name) const;
    Acad::ErrorStatus setPlotSettingsName(const ACHAR* name);
    Acad::ErrorStatus getPlotCfgName(std::wstring& name) const;
    Acad::ErrorStatus setPlotCfgName(const ACHAR* name);
    Acad::ErrorStatus getCanonicalMediaName(std::wstring& name) const;
    Acad::ErrorStatus setCanonicalMediaName(const ACHAR* name);
    Acad::ErrorStatus getPlotViewName(std::wstring& name) const;
    Acad::ErrorStatus getCurrentStyleSheet(std::wstring& name) const;
    Acad::ErrorStatus setCurrentStyleSheet(const ACHAR* name);
    // Millimetres of the paper (the unprintable margins, the size).
    void getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const;
    Acad::ErrorStatus setPlotPaperMargins(double left, double bottom, double right, double top);
    void getPlotPaperSize(double& width, double& height) const;
    Acad::ErrorStatus setPlotPaperSize(double width, double height); // positive or both 0
    void getPlotOrigin(double& x, double& y) const;
    Acad::ErrorStatus setPlotOrigin(double x, double y);
    void getPlotWindowArea(double& xmin, double& ymin, double& xmax, double& ymax) const;
    void getCustomPrintScale(double& numerator, double& denominator) const;
    Acad::ErrorStatus setCustomPrintScale(double numerator, double denominator); // positive
    int plotSettingsFlags() const { return flags_; }
    Acad::ErrorStatus setPlotSettingsFlags(int flags);
    PlotPaperUnits plotPaperUnits() const { return units_; }
    Acad::ErrorStatus setPlotPaperUnits(PlotPaperUnits units);
    PlotRotation plotRotation() const { return rotation_; }
    Acad::ErrorStatus setPlotRotation(PlotRotation rotation);
    PlotType plotType() const { return plotType_; }
    Acad::ErrorStatus setPlotType(PlotType type);
    int stdScaleType() const { return stdScaleType_; }
    double getStdScale() const { return stdScale_; }

    CADHOST_FILED_FROM_LIST(AcDbPlotSettings)

private:
    std::wstring pageSetup_, device_ = L"none_device", media_, view_, styleSheet_;
    double margins_[4] = {0, 0, 0, 0}; // left, bottom, right, top
    double paper_[2] = {0, 0};
    double origin_[2] = {0, 0};
    double window_[4] = {0, 0, 0, 0};
    double numerator_ = 1, denominator_ = 1;
    int flags_ = 688;
    PlotPaperUnits units_ = kInches;
    PlotRotation rotation_ = k0degrees;
    PlotType plotType_ = kLayout;
    int stdScaleType_ = 16, shadeMode_ = 0, shadeResolution_ = 2, shadeDpi_ = 300;
    double stdScale_ = 1, imageOrigin_[2] = {0, 0};
};

class AcDbLayout : public AcDbPlotSettings {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbLayout)
    Acad::ErrorStatus getLayoutName(std::wstring& name) const;
    Acad::ErrorStatus setLayoutName(const ACHAR* name);
    AcDbObjectId getBlockTableRecordId() const { return block_; }
    Acad::ErrorStatus setBlockTableRecordId(AcDbObjectId block);
    int getTabOrder() const { return tabOrder_; }
    void setTabOrder(int order);
    // The paper's limits and the extents of what the layout holds (DXF 10, 11, 14, 15).
    void getLimits(AcGePoint2d& min, AcGePoint2d& max) const;
    Acad::ErrorStatus setLimits(const AcGePoint2d& min, const AcGePoint2d& max);
    void getExtents(AcGePoint3d& min, AcGePoint3d& max) const;
    Acad::ErrorStatus setExtents(const AcGePoint3d& min, const AcGePoint3d& max);
    // The layout's UCS: its orthographic type (DXF 76, 0 not orthographic, 1 top ... 6 right).
    int ucsOrthoType() const { return orthoType_; }
    Acad::ErrorStatus setUcsOrthoType(int type);
    // The viewport active when the layout was last current (null: none said).
    AcDbObjectId lastActiveViewportId() const { return lastViewport_; }
    Acad::ErrorStatus setLastActiveViewportId(AcDbObjectId viewport);

    CADHOST_FILED_FROM_LIST(AcDbLayout)

private:
    std::wstring name_;
    AcDbObjectId block_;
    int tabOrder_ = 0;
    AcGePoint2d limMin_, limMax_{420, 297};
    AcGePoint3d extMin_, extMax_;
    int orthoType_ = 0;
    AcDbObjectId lastViewport_;
};
