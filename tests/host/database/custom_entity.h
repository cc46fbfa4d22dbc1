// Applications' own classes, registered through newAcRxClass and filed through their own DWG and DXF
// fields: an entity (a marker with a count, a size, a label, a point and a reference to a layer) and
// an object (a note with a text and a number).
#pragma once

#include "db_all.h"

#include <string>

namespace krs::test {

// Gives the host two classes it does not build in, so that filing can be tried on application
// data. Each is registered by name with make() as its factory, and desc() finds the class again by
// that same name. Filing in both forms hands over to the base class first and then handles the
// class's own fields. DWG fields have no tags, so reading must follow the order of writing; DXF
// fields are found by group code after a subclass marker.
class TestMarker : public AcDbEntity {
public:
    CADHOST_RX_DECLARE_MEMBERS(TestMarker)
    static AcRxObject* make() { return new TestMarker; }
    // Registers the class (once per process; the host keeps it until unregister()).
    static void registerClass() {
        if (!acrxClassDictionary()->at(L"TestMarker"))
            newAcRxClass(L"TestMarker", L"AcDbEntity", 31, 8, 893, &TestMarker::make, L"TESTMARKER",
                         L"MarkerApp");
    }
    static void unregister() {
        // A name that is not registered gives null here and nothing is deleted, so a second call
        // does no harm.
        if (auto* cls = AcRxClass::cast(acrxClassDictionary()->at(L"TestMarker")))
            deleteAcRxClass(cls);
    }

    int32_t count = 0;
    double size = 1;
    std::wstring label;
    AcGePoint3d where;
    // Refers to a layer the marker does not own. Both forms file it as a hard pointer; 340 is a
    // hard-pointer group code in DXF.
    AcDbObjectId layerRef;

    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* f) const override {
        AcDbEntity::dwgOutFields(f);
        // The version leads the marker's own fields, so that a reader can decide whether it knows
        // the layout before it reads the rest.
        f->writeInt32(2); // record version
        f->writeInt32(count);
        f->writeDouble(size);
        f->writeString(label);
        f->writePoint3d(where);
        f->writeHardPointerId(layerRef);
        return f->filerStatus();
    }
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* f) override {
        if (AcDbEntity::dwgInFields(f) != Acad::eOk)
            return f->filerStatus();
        int32_t version = 0;
        f->readInt32(&version);
        // A record numbered 3 or higher stops here with no member changed, and the status asks the
        // host to keep the object as a proxy.
        if (version > 2)
            return Acad::eMakeMeProxy;
        f->readInt32(&count);
        f->readDouble(&size);
        f->readString(label);
        f->readPoint3d(&where);
        f->readHardPointerId(&layerRef);
        return f->filerStatus();
    }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* f) const override {
        AcDbEntity::dxfOutFields(f);
        f->writeSubclass(L"TestMarker");
        f->writeInt32(90, count);
        f->writeDouble(40, size);
        f->writeString(300, label);
        f->writePoint3d(10, where);
        f->writeObjectId(340, layerRef);
        return f->filerStatus();
    }
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* f) override {
        if (Acad::ErrorStatus s = AcDbEntity::dxfInFields(f); s != Acad::eOk)
            return s;
        // Without its own marker the groups that follow cannot be told from those of another
        // class, so nothing is read.
        if (!f->atSubclassData(L"TestMarker"))
            return Acad::eBadDxfSequence;
        AcDbDxfFiler::Item item;
        // The first status other than eOk ends the loop and counts as the normal end of the data.
        // Groups may come in any order, and one that is absent leaves its member as it was: with
        // no 40 a new marker keeps size 1.
        while (f->readItem(item) == Acad::eOk) {
            switch (item.code) {
            case 90:
                count = static_cast<int32_t>(item.integer);
                break;
            case 40:
                size = item.reals[0];
                break;
            case 300:
                label = item.text;
                break;
            case 10:
                where.set(item.reals[0], item.reals[1], item.reals[2]);
                break;
            case 340:
                layerRef = f->idOf(item);
                break;
            default:
                break;
            }
        }
        return Acad::eOk;
    }
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& e) const override {
        // The box is the single point `where`, whatever `size` holds: a marker at (1,2,0) has
        // (1,2,0) as both corners.
        e = AcDbExtents(where, where);
        return Acad::eOk;
    }
};

inline AcRxClass* TestMarker::desc() {
    static AcRxClassRef descriptor;
    return descriptor.get(L"TestMarker");
}
inline AcRxClass* TestMarker::isA() const {
    return desc();
}

// A non-graphical object that files itself as the marker does, but with no version number in its
// DWG record, so a change to its fields changes the layout with nothing to tell old data from new.
class TestNote : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(TestNote)
    static AcRxObject* make() { return new TestNote; }
    static void registerClass() {
        if (!acrxClassDictionary()->at(L"TestNote"))
            newAcRxClass(L"TestNote", L"AcDbObject", 31, 8, 1, &TestNote::make, L"TESTNOTE", L"MarkerApp");
    }
    static void unregister() {
        if (auto* cls = AcRxClass::cast(acrxClassDictionary()->at(L"TestNote")))
            deleteAcRxClass(cls);
    }

    std::wstring text;
    int16_t number = 0;

    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* f) const override {
        AcDbObject::dwgOutFields(f);
        f->writeString(text);
        f->writeInt16(number);
        return f->filerStatus();
    }
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* f) override {
        if (AcDbObject::dwgInFields(f) != Acad::eOk)
            return f->filerStatus();
        f->readString(text);
        f->readInt16(&number);
        return f->filerStatus();
    }
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* f) const override {
        AcDbObject::dxfOutFields(f);
        f->writeSubclass(L"TestNote");
        f->writeString(1, text);
        f->writeInt16(70, number);
        return f->filerStatus();
    }
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* f) override {
        if (Acad::ErrorStatus s = AcDbObject::dxfInFields(f); s != Acad::eOk)
            return s;
        if (!f->atSubclassData(L"TestNote"))
            return Acad::eBadDxfSequence;
        AcDbDxfFiler::Item item;
        while (f->readItem(item) == Acad::eOk) {
            // Codes other than 1 and 70 are passed over. The number is narrowed to 16 bits, the
            // width of a 70 group.
            if (item.code == 1)
                text = item.text;
            else if (item.code == 70)
                number = static_cast<int16_t>(item.integer);
        }
        return Acad::eOk;
    }
};

inline AcRxClass* TestNote::desc() {
    static AcRxClassRef descriptor;
    return descriptor.get(L"TestNote");
}
inline AcRxClass* TestNote::isA() const {
    return desc();
}

} // namespace krs::test
